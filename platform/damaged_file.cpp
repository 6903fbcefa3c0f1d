#include "platform/damaged_file.h"

#include "platform/atomic_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace DamagedFile {
namespace {

QStringList &pending()
{
    static QStringList notices;
    return notices;
}

} // namespace

QString copyName(const QString &what, const QByteArray &bytes)
{
    return contentCopyName(what, u".damaged-"_s, bytes);
}

QString contentCopyName(const QString &what, const QString &tag, const QByteArray &bytes)
{
    QString safe = what;
    safe.replace(u'/', u'_');
    if (safe.startsWith(u'.'))
        safe.replace(0, 1, u'_');
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8);
    const QString suffix = tag + QString::fromLatin1(digest);
    // The copy's name must be one the system takes (255 bytes) even for a
    // colour set whose own name is that long: the name is cut, on a
    // character boundary, and the digest still tells contents apart.
    constexpr qsizetype kNameMax = 255;
    while (safe.toUtf8().size() + suffix.size() > kNameMax)
        safe.chop(safe.size() >= 2 && safe.back().isLowSurrogate() ? 2 : 1);
    return safe + suffix;
}

bool isDamagedCopy(const QString &name)
{
    static const QRegularExpression pattern(u"\\.damaged-[0-9a-f]{8}$"_s);
    return pattern.match(name).hasMatch();
}

Outcome keepAside(const QString &dataFolder, const QString &what, const QByteArray &bytes, bool announce)
{
    Outcome outcome;
    // An empty file holds nothing to take back.
    if (bytes.isEmpty() || dataFolder.isEmpty())
        return outcome;
    outcome.copyName = copyName(what, bytes);
    const QString path = dataFolder + u'/' + outcome.copyName;
    struct stat info;
    if (FolderHandles::statBelowRoot(path, &info) == 0)
        return outcome; // this very content was kept before
    const AtomicFile::Result written = AtomicFile::write(path, bytes, {0600, true, 0});
    if (!written) {
        qCWarning(lcPlatform) << "cannot keep the damaged" << what << "aside:" << written.reason;
        outcome.reason = written.reason;
        return outcome;
    }
    qCInfo(lcPlatform) << "damaged" << what << "kept as" << outcome.copyName;
    outcome.copied = true;
    if (announce)
        pending().append(notice(what, outcome.copyName));
    return outcome;
}

QStringList takeNotices()
{
    return std::exchange(pending(), QStringList());
}

QString notice(const QString &what, const QString &copyName)
{
    return u"「"_s + what + u"」が壊れていました。元の内容は Data フォルダに「"_s + copyName +
           u"」として残しました。"_s;
}

} // namespace DamagedFile
