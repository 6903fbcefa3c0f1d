// Every file the diary writes, through every way a write can go wrong.
// Each writer must leave the old file whole, say why it failed, and never
// write through a link; the faults come through the writer's system-call
// seam, so the table runs the same as root and as a user.
#include "app/prefs_file.h"
#include "colours/colour_set_file.h"
#include "colours/palette_file.h"
#include "contents/contents_list.h"
#include "diary/page_store.h"
#include "holidays/holiday_rules_file.h"
#include "maintenance/pass_file.h"
#include "platform/atomic_file.h"
#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const Date kDay = Date::fromYmd(2024, 3, 2);

struct Folders
{
    QTemporaryDir root;
    QString data() const { return root.filePath(u"Data"_s); }
    QString diary() const { return root.filePath(u"Diary"_s); }
    Folders()
    {
        for (const char16_t *sub : {u"Data", u"Diary", u"Data/Colorset", u"Data/List"})
            QDir(root.path()).mkpath(QString::fromUtf16(sub));
    }
};

// What a writer answered: success, and the reason it gives the user.
struct Answer
{
    bool ok;
    QString reason;
};

struct Writer
{
    const char *name;
    // The file it writes, under the root.
    const char16_t *file;
    std::function<Answer(const Folders &)> write;
    // A link in the file's place is replaced (true) or refused (false);
    // either way it is never followed.
    bool replacesLink = true;
    // It syncs its data (the month lists skip it: they are rebuilt).
    bool syncs = true;
    // Its caller is told of a failure (the month lists only log it).
    bool reports = true;
    // What the file held before. A month list must be one the diary could
    // have written (here one of other days): a damaged one is first kept
    // aside, which is a writer of its own.
    QByteArray old = "old content of the file";
};

Answer fromResult(const AtomicFile::Result &r)
{
    return {r.ok, r.reason};
}

Answer fromStore(const StoreResult &r)
{
    return {r.ok, r.reason};
}

const std::vector<Writer> &writers()
{
    static const std::vector<Writer> table{
        {"prefs", u"Data/Mrwlf Prefs",
         [](const Folders &f) {
             Settings s;
             PrefsCodec::setNoFileDefaults(s, {u"Font"_s, {}});
             return fromResult(PrefsFile::write(f.data() + u"/Mrwlf Prefs"_s, s));
         }},
        {"holidayRules", u"Data/PHData",
         [](const Folders &f) {
             QString error;
             const bool ok = SyukuKaki(HolidayRules(), f.data(), &error);
             return Answer{ok, error};
         }},
        {"colourSet", u"Data/Colorset/mine",
         [](const Folders &f) { return fromResult(ColorSetStore(f.data()).save(u"mine"_s, ColorSet{})); }},
        {"palette", u"Data/colorpallette",
         [](const Folders &f) { return fromResult(writePaletteFile(f.data(), PaletteFile{})); }},
        {"password", u"Data/PassW",
         [](const Folders &f) {
             QString error;
             const bool ok = PassFile::write(f.data(), u"pw"_s, &error);
             return Answer{ok, error};
         }},
        {"undoBuffer", u"Data/temp",
         [](const Folders &f) { return fromStore(PageStore(f.diary(), f.data()).TmpKaki(kDay, u"draft"_s)); },
         false},
        {"page", u"Diary/20240302",
         [](const Folders &f) { return fromStore(PageStore(f.diary(), f.data()).write(kDay, u"new text"_s)); },
         false},
        {"monthList", u"Data/List/202403",
         [](const Folders &f) {
             const PageStore store(f.diary(), f.data());
             ContentsBuilder(store).flatList(kDay, kDay, false);
             return Answer{true, QString()};
         },
         true, false, false, "0\r2024\r3\r1\r3\r　old\r\r0\r2024\r3\r5\r3\r　old\r\r"},
    };
    return table;
}

enum class Fault { None, LinkInPlace, FolderInPlace, FullDisk, FailsAfter3Bytes, DataSyncFails, RenameFails };

struct Case
{
    const char *name;
    Fault fault;
};

const Case kCases[] = {
    {"success", Fault::None},
    {"linkInPlace", Fault::LinkInPlace},
    {"folderInPlace", Fault::FolderInPlace},
    {"fullDisk", Fault::FullDisk},
    {"writeFailsAfter3Bytes", Fault::FailsAfter3Bytes},
    {"dataSyncFails", Fault::DataSyncFails},
    {"renameFails", Fault::RenameFails},
};

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList hiddenEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(u"^\\."_s));
}

class EveryWriter : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>>
{
};

} // namespace

TEST_P(EveryWriter, oldFileStaysWholeAndTheReasonComesBack)
{
    const Writer &w = writers().at(std::get<0>(GetParam()));
    const Case &c = kCases[std::get<1>(GetParam())];
    Folders f;
    // The month list is built from a page of its month.
    put(f.diary() + u"/20240302"_s, "a page");
    const QString target = f.root.filePath(QString::fromUtf16(w.file));
    const QByteArray old = w.old;
    QTemporaryDir outside;
    const QString victim = outside.filePath(u"victim"_s);
    put(victim, "must stay");

    switch (c.fault) {
    case Fault::LinkInPlace:
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(victim, target));
        break;
    case Fault::FolderInPlace:
        QFile::remove(target);
        ASSERT_TRUE(QDir().mkpath(target));
        break;
    default:
        put(target, old);
        break;
    }

    AtomicFile::SystemCallsGuard guard;
    auto &calls = AtomicFile::systemCalls();
    const auto realWrite = calls.write;
    int written = 0;
    switch (c.fault) {
    case Fault::FullDisk:
        calls.write = [](int, const void *, size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        break;
    case Fault::FailsAfter3Bytes:
        calls.write = [&](int fd, const void *data, size_t size) -> ssize_t {
            if (written >= 3) {
                errno = EIO;
                return -1;
            }
            const ssize_t n = realWrite(fd, data, std::min<size_t>(size, size_t(3 - written)));
            written += int(n);
            return n;
        };
        break;
    case Fault::DataSyncFails:
        calls.fdatasync = [](int) {
            errno = EIO;
            return -1;
        };
        break;
    case Fault::RenameFails:
        calls.rename = [](const char *, const char *) {
            errno = EIO;
            return -1;
        };
        // Writers that hold their folder open rename relative to it.
        calls.renameAt = [](int, const char *, int, const char *) {
            errno = EIO;
            return -1;
        };
        break;
    default:
        break;
    }

    const Answer answer = w.write(f);

    EXPECT_EQ(contentOf(victim), QByteArray("must stay")) << "a link is never followed";
    const bool dataFault = c.fault == Fault::FullDisk || c.fault == Fault::FailsAfter3Bytes ||
                           c.fault == Fault::RenameFails || (c.fault == Fault::DataSyncFails && w.syncs);
    bool shouldSucceed = c.fault == Fault::None || (c.fault == Fault::DataSyncFails && !w.syncs);
    if (c.fault == Fault::LinkInPlace)
        shouldSucceed = w.replacesLink;

    if (w.reports) {
        EXPECT_EQ(answer.ok, shouldSucceed);
    }
    if (!shouldSucceed && w.reports) {
        EXPECT_FALSE(answer.reason.isEmpty()) << "a failure says why";
    }
    if (shouldSucceed) {
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_TRUE(QFileInfo(target).isFile());
        EXPECT_NE(contentOf(target), old);
    }
    if (dataFault) {
        EXPECT_EQ(contentOf(target), old) << "the old file stays whole";
    }
    if (c.fault == Fault::FolderInPlace) {
        EXPECT_TRUE(QFileInfo(target).isDir());
    }
    if (c.fault == Fault::LinkInPlace && !w.replacesLink) {
        EXPECT_TRUE(QFileInfo(target).isSymLink());
    }
    EXPECT_TRUE(hiddenEntries(QFileInfo(target).path()).isEmpty()) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryWriter,
    ::testing::Combine(::testing::Range<std::size_t>(0, writers().size()),
                       ::testing::Range<std::size_t>(0, std::size(kCases))),
    [](const auto &info) {
        return std::string(writers().at(std::get<0>(info.param)).name) + "_" + kCases[std::get<1>(info.param)].name;
    });

// A folder of the data root that is a link is refused: the month lists
// hold page text and the colour sets would be written and deleted there.
TEST(EveryWriter, linkedListOrColorsetFolder_isNeitherWrittenNorEmptied)
{
    Folders f;
    put(f.diary() + u"/20240302"_s, "a page");
    QTemporaryDir outside;
    put(outside.filePath(u"hcashcs"_s), "someone's file");
    for (const char16_t *sub : {u"Data/List", u"Data/Colorset"}) {
        QDir(f.root.filePath(QString::fromUtf16(sub))).removeRecursively();
        ASSERT_TRUE(QFile::link(outside.path(), f.root.filePath(QString::fromUtf16(sub))));
    }
    const PageStore store(f.diary(), f.data());
    ContentsBuilder(store).flatList(kDay, kDay, false);
    ColorSetStore sets(f.data());
    EXPECT_FALSE(sets.save(u"mine"_s, ColorSet{}));
    EXPECT_FALSE(sets.remove(u"hcashcs"_s));
    EXPECT_TRUE(sets.names().isEmpty());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"hcashcs"_s});
}
