#include "maintenance/export_backup.h"

#include "app/page_names.h"
#include "diary/page_file.h"
#include "platform/file_label.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Resolves the deepest existing ancestor through its links, then appends
// the rest, so a target that does not exist yet still compares truly.
QString canonicalOf(const QString &path)
{
    QString rest;
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

// Folder items in name order, links and the like included, dot files too.
QStringList itemsOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

QString shortDateText(const Date &date)
{
    return date.toQDate().toString(u"yyyy/MM/dd"_s);
}

bool isInsideFolder(const QString &path, const QString &root)
{
    const QString p = canonicalOf(path);
    const QString r = canonicalOf(root);
    return p == r || p.startsWith(r + u'/');
}

QByteArray exportRecord(const QString &pageName, const QByteArray &storedText)
{
    QByteArray out = shortDateText(Get8KetaToDate(pageName)).toUtf8();
    out += '\r';
    out += storedText;
    out += "\r\r";
    return out;
}

MaintenanceResult exportPages(const QString &diaryFolder, const QString &target, ExportKind kind)
{
    const QFileInfo folder(diaryFolder);
    if (!folder.isDir() || folder.isSymLink() || itemsOf(diaryFolder).isEmpty())
        return {MaintenanceResult::NothingToDo, {}};
    if (isInsideFolder(target, diaryFolder))
        return {MaintenanceResult::Refused, u"日記帳フォルダの中には書き出せません。"_s};

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return {MaintenanceResult::Failed, u"書き出すファイルを作れませんでした。"_s};
    QStringList unread;
    for (const QString &name : itemsOf(diaryFolder)) {
        const QString path = diaryFolder + u'/' + name;
        const bool wanted = kind == ExportKind::AllPages ? BOKFIleName(name) : GetFileLabel(path) > 0;
        if (!wanted)
            continue;
        bool read = false;
        const QByteArray text = readRegularFile(path, &read);
        if (!read) {
            unread << name;
            continue;
        }
        if (out.write(exportRecord(name, text)) < 0)
            break;
    }
    if (!unread.isEmpty()) {
        out.cancelWriting();
        return {MaintenanceResult::Failed, u"読めないページがありました: "_s + unread.join(u", "_s)};
    }
    if (!out.commit())
        return {MaintenanceResult::Failed, u"書き出しファイルを保存できませんでした。"_s};
    return {};
}

QString backupDefaultName(const Date &today)
{
    return u"バックアップ("_s + GetDate8Keta(today) + u')';
}

void DoBackUp(const QString &source, const QString &target, QStringList *failures)
{
    const QFileInfo info(source);
    if (info.isSymLink())
        return;
    if (info.isDir()) {
        const QFileInfo t(target);
        if (t.isSymLink() || !(t.isDir() || QDir().mkpath(target))) {
            failures->append(target);
            return;
        }
        for (const QString &name : itemsOf(source))
            DoBackUp(source + u'/' + name, target + u'/' + name, failures);
        return;
    }
    if (!info.isFile())
        return;
    bool read = false;
    const QByteArray bytes = readRegularFile(source, &read);
    if (QFileInfo(target).isSymLink() || !read) {
        failures->append(target);
        return;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        failures->append(target);
        return;
    }
    const int label = GetFileLabel(source);
    if (label > 0 && SetFileLabel(target, label) != 0)
        failures->append(target);
}

MaintenanceResult backupTree(const QString &dataRoot, const QString &target)
{
    if (isInsideFolder(target, dataRoot))
        return {MaintenanceResult::Refused, u"データフォルダの中にはバックアップできません。"_s};
    QStringList failures;
    DoBackUp(dataRoot, target, &failures);
    if (!failures.isEmpty())
        return {MaintenanceResult::Failed,
                u"コピーできなかった項目があります（%1件）:\n"_s.arg(failures.size()) + failures.join(u'\n')};
    return {};
}
