#include "platform/unsaved_text.h"

#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/regular_file.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace UnsavedText {
namespace {

constexpr char16_t kSuffix[] = u".unsaved-";

QString notePath(const QString &dataFolder)
{
    return dataFolder + u'/' + QString::fromUtf16(kNoteName);
}

// A name the note may hold: one of this writer's copies, one file-name
// component, so a note changed by hand names nothing outside Data.
bool isCopyName(const QString &name)
{
    static const QRegularExpression pattern(u"^[^/]+\\.unsaved-[0-9a-f]{8}$"_s);
    return !name.startsWith(u'.') && pattern.match(name).hasMatch();
}

bool isRegularFile(const QString &path)
{
    struct stat info;
    return FolderHandles::statBelowRoot(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QString copyName(const QString &what, const QByteArray &bytes)
{
    return DamagedFile::contentCopyName(what, QString::fromUtf16(kSuffix), bytes);
}

Outcome keepForNextStart(const QString &dataFolder, const QString &what, const QByteArray &bytes)
{
    Outcome outcome;
    if (dataFolder.isEmpty()) {
        outcome.reason = u"Data フォルダがありません"_s;
        return outcome;
    }
    outcome.copyName = copyName(what, bytes);
    const QString path = dataFolder + u'/' + outcome.copyName;
    // The very same text kept at an earlier quit is there already.
    if (!isRegularFile(path)) {
        const AtomicFile::Result written = AtomicFile::write(path, bytes, {0600, true, 0});
        if (!written) {
            qCWarning(lcPlatform) << "cannot keep the unsaved text of" << what << ":" << written.reason;
            outcome.reason = written.reason;
            return outcome;
        }
    }
    // The note says which copies the next start tells of. Without it the
    // text is kept all the same: the quit goes on, and the copy stays.
    QByteArray note = readRegularFile(notePath(dataFolder));
    const QByteArray line = outcome.copyName.toUtf8() + '\n';
    if (!note.split('\n').contains(line.chopped(1))) {
        note += line;
        if (const AtomicFile::Result noted = AtomicFile::write(notePath(dataFolder), note, {0600, true, 0});
            !noted)
            qCWarning(lcPlatform) << "the next start will not tell of" << outcome.copyName << ":"
                                  << noted.reason;
    }
    qCInfo(lcPlatform) << "the unsaved text of" << what << "kept as" << outcome.copyName;
    outcome.ok = true;
    return outcome;
}

QStringList takeNotices(const QString &dataFolder)
{
    QStringList notices;
    if (dataFolder.isEmpty())
        return notices;
    const QString note = notePath(dataFolder);
    if (!isRegularFile(note))
        return notices;
    const QByteArray bytes = readRegularFile(note);
    for (const QByteArray &line : bytes.split('\n')) {
        const QString name = QString::fromUtf8(line);
        if (isCopyName(name) && isRegularFile(dataFolder + u'/' + name) && !notices.contains(notice(name)))
            notices << notice(name);
    }
    if (FolderHandles::removeBelowRoot(note) != 0)
        qCWarning(lcPlatform) << "cannot remove" << note << std::strerror(errno);
    return notices;
}

QString notice(const QString &copyName)
{
    return u"前回の終了のとき、長すぎて保存できなかったページの文章を、Data フォルダに「"_s + copyName +
           u"」として残しました。ページのファイルは前のままです。"_s;
}

} // namespace UnsavedText
