#pragma once

// The diary the benchmarks run on: `pages` pages of Japanese text, 200 to
// 1,500 bytes each (about thirty years at 11,000), every seventh one checked,
// plus the data files a used diary holds. It lives in a temporary folder
// (under MORROWLEAF_BENCH_DIR when set) that goes with the object.
#include "app/page_names.h"
#include "platform/date.h"
#include "platform/file_label.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <vector>
#include <unistd.h>

// Takes --pages=N out of the command line (N stays `pages` when absent) and
// returns the rest, for the benchmark library and the application.
inline std::vector<char *> takePagesOption(int argc, char **argv, int &pages)
{
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pages=", 8) == 0)
            pages = std::max(1, std::atoi(argv[i] + 8));
        else
            rest.push_back(argv[i]);
    }
    return rest;
}

// The read-all floor: the page folder listed and every file in it read into
// one buffer. The buffer is made by the caller, once and as large as the
// diary (see pagesBuffer), so no run pays for fresh memory.
inline void readEveryPage(const QByteArray &folder, std::vector<char> &all)
{
    size_t used = 0;
    DIR *dir = ::opendir(folder.constData());
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int file = ::openat(fd, entry->d_name, O_RDONLY);
        ssize_t n;
        while (used < all.size() && (n = ::read(file, all.data() + used, all.size() - used)) > 0)
            used += size_t(n);
        ::close(file);
    }
    ::closedir(dir);
}

// A buffer that holds every file of the folder, touched once.
inline std::vector<char> pagesBuffer(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &page : QDir(folder).entryInfoList(QDir::Files))
        total += page.size();
    std::vector<char> all(size_t(total) + 65536);
    std::memset(all.data(), 0, all.size());
    return all;
}

class GeneratedDiary
{
public:
    // The data root is `rootPath` inside the temporary folder: "Main" for
    // the core benchmarks, "Library/Morrowleaf/Main" where the temporary
    // folder stands for HOME.
    // `dataFiles` adds stand-ins of the data files (preferences, holiday
    // rules, palette, a colour set) for the commands that copy them; the
    // program itself would read them as damaged.
    explicit GeneratedDiary(int pages, const QString &rootPath = QStringLiteral("Main"), bool dataFiles = true)
        : m_pages(pages)
    {
        using namespace Qt::StringLiterals;
        const QString base = qEnvironmentVariable("MORROWLEAF_BENCH_DIR", QDir::tempPath());
        m_dir = std::make_unique<QTemporaryDir>(base + u"/morrowleaf-bench-XXXXXX"_s);
        m_root = m_dir->filePath(rootPath);
        QDir().mkpath(diary());
        QDir().mkpath(data() + u"/List"_s);
        QDir().mkpath(data() + u"/Colorset"_s);
        const QString text = u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄って、古い旅行記を一冊買った。"
                             u"夕方には晴れ間が出て、川沿いを少し歩いた。夜は日記を書いて早めに寝る。\r"_s;
        const QByteArray unit = text.toUtf8();
        std::mt19937 random(19960101);
        std::uniform_int_distribution<int> length(200, 1500);
        Date day = first();
        for (int i = 0; i < pages; ++i, day = day.addDays(1)) {
            if (i % 29 == 28)
                day = day.addDays(1); // a day left out now and then
            QByteArray bytes;
            const int want = length(random);
            while (bytes.size() < want)
                bytes += unit;
            // Cut on a character boundary.
            qsizetype cut = want;
            while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
                --cut;
            bytes.truncate(cut);
            if (i % 997 == 500)
                bytes += QString(u"桜の花"_s).toUtf8(); // the rare word
            const QString page = diary() + u'/' + GetDate8Keta(day);
            writeFile(page, bytes);
            if (i % 7 == 3)
                SetFileLabel(page, 2);
            m_last = day;
        }
        if (dataFiles) {
            writeFile(data() + u"/Mrwlf Prefs"_s, QByteArray(900, 'p'));
            writeFile(data() + u"/PHData"_s, QByteArray(400, 'h'));
            writeFile(data() + u"/colorpallette"_s, QByteArray(3100, 'c'));
            writeFile(data() + u"/Colorset/春"_s, QByteArray(290, 's'));
        }
        // Settle: the folder's change stamp is no longer fresh when the
        // benchmarks start.
        ::usleep(200000);
    }

    // The temporary folder itself (HOME for the window benchmarks).
    QString home() const { return m_dir->path(); }
    QString root() const { return m_root; }
    QString diary() const { return m_root + QStringLiteral("/Diary"); }
    QString data() const { return m_root + QStringLiteral("/Data"); }
    QString scratch() const { return m_dir->path(); }
    static Date first() { return Date::fromYmd(1996, 1, 1); }
    Date last() const { return m_last; }
    // A written day in the middle of the diary, whatever its size.
    Date middle() const { return first().addDays(m_pages / 2); }

private:
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    int m_pages;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    Date m_last;
};
