/*
 * Checks the label kept in a file's extended attribute: labels 0 to 7 round-trip through
 * SetFileLabel and GetFileLabel, SetFileLabel returns an errno-style code that is also 0 for an
 * ignored request, and any stored value outside the label range, non-numeric or empty reads as 0.
 */
#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/xattr.h>

using namespace Qt::StringLiterals;

namespace {

QString makeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content = "x")
{
    // An empty path comes back when the file cannot be created, so a failed setup shows up as the
    // empty-path behaviour below.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

} // namespace

TEST(FileLabel, setThenGet_returnsEveryLabel)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"20050101"_s);
    EXPECT_EQ(GetFileLabel(path), 0);
    // Going back to 0 and then to 1 checks that a cleared label reads as 0 and can be set again
    // afterwards.
    for (int label : {1, 7, 3, 0, 1}) {
        ASSERT_EQ(SetFileLabel(path, label), 0) << label;
        EXPECT_EQ(GetFileLabel(path), label);
    }
}

TEST(FileLabel, labelOutsideZeroToSeven_isRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"20050101"_s);
    ASSERT_EQ(SetFileLabel(path, 3), 0);
    // Out-of-range labels return 0 just like success, so only the unchanged 3 read afterwards
    // shows they were refused.
    EXPECT_EQ(SetFileLabel(path, 8), 0);
    EXPECT_EQ(SetFileLabel(path, -1), 0);
    EXPECT_EQ(GetFileLabel(path), 3);
}

TEST(FileLabel, missingFile_readsZeroAndReportsTheWriteFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"20050101"_s);
    EXPECT_EQ(GetFileLabel(path), 0);
    EXPECT_EQ(SetFileLabel(path, 1), ENOENT);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(GetFileLabel(QString()), 0);
    EXPECT_EQ(SetFileLabel(QString(), 1), 0);
}

TEST(FileLabel, symbolicLink_isNeverFollowed)
{
    QTemporaryDir dir;
    const QString target = makeFile(dir, u"target"_s);
    ASSERT_EQ(SetFileLabel(target, 2), 0);
    const QString link = dir.filePath(u"20050101"_s);
    ASSERT_TRUE(QFile::link(target, link));

    // The link itself carries no label, so reading through it gives 0 although the target holds 2,
    // and setting or clearing through it fails while the target keeps its label.
    EXPECT_EQ(GetFileLabel(link), 0);
    EXPECT_NE(SetFileLabel(link, 5), 0);
    EXPECT_NE(SetFileLabel(link, 0), 0);
    EXPECT_EQ(GetFileLabel(target), 2);
}

TEST(FileLabel, foreignAttributeValue_readsAsNoLabel)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"20050101"_s);
    const QByteArray native = QFile::encodeName(path);
    for (const QByteArray &value : {QByteArray("9"), QByteArray("12"), QByteArray("x"), QByteArray("")}) {
        // The raw attribute is set directly, bypassing SetFileLabel's range check, so each planted
        // value reaches GetFileLabel as stored.
        ASSERT_EQ(lsetxattr(native.constData(), fileLabelAttribute().constData(), value.constData(),
                            std::size_t(value.size()), 0),
                  0);
        EXPECT_EQ(GetFileLabel(path), 0) << value.toStdString();
    }
}

TEST(FileLabel, otherAttributes_areKept)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"20050101"_s);
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(lsetxattr(native.constData(), "user.other", "v", 1, 0), 0);
    ASSERT_EQ(SetFileLabel(path, 1), 0);
    ASSERT_EQ(SetFileLabel(path, 0), 0);
    char value[4];
    // 1 is the length of "v": the other attribute outlived both setting and clearing the label.
    EXPECT_EQ(lgetxattr(native.constData(), "user.other", value, sizeof value), 1);
}
