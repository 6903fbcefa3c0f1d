/*
 * Deletes the month list cache for a date, going through the data folder's List directory with
 * lstat checks so that a link is never followed.
 */
#include "contents/list_cache_service.h"

#include "app/app.h"
#include "app/page_names.h"
#include "platform/date.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

void DelListCash(const Date &date)
{
    App *a = app();
    if (!a || !date.isValid())
        return;
    const QString data = a->GetDataFolder();
    if (data.isEmpty())
        return;
    const QString folder = QDir(data).filePath(QStringLiteral("List"));
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // The first six of the eight date digits name the month's file, so every day of a month maps
    // to the same file.
    const QString path = QDir(folder).filePath(GetDate8Keta(date).left(6));
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        QFile::remove(path);
}
