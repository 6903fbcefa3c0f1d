/*
 * Builds a throwaway diary in a temporary folder and gives tests helpers to write, read and label
 * page files, read their inode numbers, and add folders and links. Every path goes through
 * diary(), so pages land at Diary/GetDate8Keta(date), and store() opens a PageStore on the same
 * Diary and Data folders. The QTemporaryDir member removes everything when the fixture is
 * destroyed.
 */
#pragma once

#include "app/page_names.h"
#include "diary/page_store.h"
#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

// A throwaway diary: Diary and Data folders in a temporary folder, with
// helpers to lay out page files, labels and odd entries as a test needs.
class DiaryFixture
{
public:
    // Both folders are made here, so writes and store() work at once.
    DiaryFixture()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("Diary"));
        QDir(m_root.path()).mkpath(QStringLiteral("Data"));
    }

    QString diary() const { return m_root.filePath(QStringLiteral("Diary")); }
    QString data() const { return m_root.filePath(QStringLiteral("Data")); }
    QString entry(const QString &name) const { return diary() + u'/' + name; }
    QString page(const Date &date) const { return entry(GetDate8Keta(date)); }

    // A failed open writes nothing and reports nothing; callers can check with has() or bytesOf().
    void writeRaw(const QString &name, const QByteArray &bytes) const
    {
        QFile f(entry(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    void writePage(const Date &date, const QByteArray &bytes, int label = 0) const
    {
        writeRaw(GetDate8Keta(date), bytes);
        if (label)
            SetFileLabel(page(date), label);
    }
    QByteArray bytesOf(const Date &date) const
    {
        QFile f(page(date));
        // A missing page reads as an empty array, the same as an empty page; has() tells the two
        // apart.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool has(const Date &date) const { return QFileInfo::exists(page(date)); }
    int labelOf(const Date &date) const { return GetFileLabel(page(date)); }
    // lstat does not follow links, so a link yields its own inode; 0 means the entry could not be
    // read.
    ino_t inodeOf(const Date &date) const
    {
        struct stat info;
        return lstat(QFile::encodeName(page(date)).constData(), &info) == 0 ? info.st_ino : 0;
    }
    void makeFolder(const QString &name) const { QDir(diary()).mkdir(name); }
    void makeLink(const QString &name, const QString &target) const { QFile::link(target, entry(name)); }
    QStringList entries() const
    {
        // Hidden and system entries are included and . and .. are left out, so every entry in the
        // folder is listed.
        return QDir(diary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    PageStore store() const { return PageStore(diary(), data()); }

    // Permission tests mean nothing to root, who writes anywhere.
    static bool runningAsRoot() { return geteuid() == 0; }

private:
    QTemporaryDir m_root;
};

// Inline so that the header can be included in several test files without a duplicate definition.
inline Date ymd(int y, int m, int d)
{
    return Date::fromYmd(y, m, d);
}
