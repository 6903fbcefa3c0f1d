/*
 * Reads the predecessor's diary tree without following links. open() opens P by its path, then
 * Diary inside it, and lists Diary's names. forEachPage opens one month folder, reads each page
 * file and looks for its AppleDouble companion in several places; the first companion that exists
 * decides the weather, mark and title. The root and Diary descriptors kept in Private are used by
 * every later call, so forEachPage does nothing until open() has succeeded. A failure is written
 * to the page's problem, and the page is still visited.
 */
#include "maintenance/old_diary.h"

#include "platform/resource_fork.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {


QByteArray native(const QString &name)
{
    return QFile::encodeName(name);
}

// A folder inside `parent`, never through a link.
UniqueFd openFolderAt(int parent, const QString &name)
{
    // O_NOFOLLOW makes the open fail when a link stands in place of the folder, so the result is
    // invalid rather than a folder reached through the link.
    return UniqueFd(::openat(parent, native(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A folder down a chain of names, each opened inside the one before.
UniqueFd openFolderChain(int start, const QStringList &names)
{
    // Duplicated so that replacing current never closes the caller's descriptor; an empty chain
    // returns a copy of start, and once one name fails the invalid result is carried to the end.
    UniqueFd current(::dup(start));
    for (const QString &name : names) {
        if (!current.valid())
            break;
        current = openFolderAt(current.get(), name);
    }
    return current;
}

// The names in a folder, "." and ".." left out, in ascending order.
std::optional<QStringList> listFolder(int folder)
{
    // fdopendir takes over the descriptor and closedir closes it, so a duplicate keeps the
    // caller's folder open. The duplicate shares the read position with the original, hence the
    // rewinddir.
    const int copy = ::dup(folder);
    if (copy < 0)
        return std::nullopt;
    DIR *stream = ::fdopendir(copy);
    if (!stream) {
        ::close(copy);
        return std::nullopt;
    }
    ::rewinddir(stream);
    QStringList names;
    while (const dirent *entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names << QFile::decodeName(entry->d_name);
    }
    ::closedir(stream);
    // readdir returns names in no set order; sorting makes "200306" come before "200307".
    names.sort();
    return names;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The whole content of a regular file inside `folder`, never through a
// link, at most `limit` bytes. Nothing, with the reason, otherwise.
std::optional<QByteArray> readFileAt(int folder, const QString &name, qsizetype limit, QString *why,
                                     int *openError = nullptr)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO or device; the file type is checked only
    // after fstat.
    UniqueFd fd(::openat(folder, native(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        if (openError)
            *openError = error;
        *why = error == ELOOP ? u"リンクは辿りません"_s : errnoText(error);
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        *why = errnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = u"ファイルではありません"_s;
        return std::nullopt;
    }
    // The cap is checked before anything is allocated.
    if (info.st_size > limit) {
        *why = u"大きすぎます"_s;
        return std::nullopt;
    }
    QByteArray data;
    data.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    for (;;) {
        // Grows by at most 4096 bytes, never past limit + 1, so a file that grows past the limit
        // while being read is caught. An empty file starts here with a buffer of min(limit + 1,
        // 4096) bytes.
        if (done == data.size())
            data.resize(std::min(limit + 1, data.size() + 4096)); // the file may have grown
        const ssize_t n = ::read(fd.get(), data.data() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *why = errnoText(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        done += n;
        if (done > limit) {
            *why = u"大きすぎます"_s;
            return std::nullopt;
        }
    }
    // Trims to the bytes actually read, which are fewer than st_size when the file shrank.
    data.resize(done);
    return data;
}

// Where a page's companion may lie: a folder and the prefix its name gets
// there ("._" beside the page or under __MACOSX, none in .AppleDouble).
struct CompanionPlace
{
    UniqueFd folder;
    QString prefix;
};

} // namespace

struct OldDiary::Private
{
    QString predecessor;
    UniqueFd root;  // P
    UniqueFd diary; // P/Diary
    QStringList items;
};

OldDiary::OldDiary(const QString &predecessorFolder) : d(std::make_unique<Private>())
{
    // Made absolute and clean once, so open() and the folder above P used in forEachPage both
    // start from the same path.
    d->predecessor = QDir::cleanPath(QFileInfo(predecessorFolder).absoluteFilePath());
}

OldDiary::~OldDiary() = default;

bool OldDiary::open()
{
    // P itself is the user's choice and may be reached through links; from
    // there on nothing is.
    d->root = UniqueFd(::open(native(d->predecessor).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d->root.valid())
        return false;
    d->diary = openFolderAt(d->root.get(), u"Diary"_s);
    if (!d->diary.valid())
        return false;
    auto names = listFolder(d->diary.get());
    if (!names)
        return false;
    d->items = *names;
    return true;
}

const QStringList &OldDiary::items() const
{
    return d->items;
}

std::optional<int> OldDiary::numberOfName(QStringView name)
{
    // At most nine digits keep the value below 1,000,000,000, so the int cannot overflow.
    if (name.isEmpty() || name.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : name) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool OldDiary::isMonthName(QStringView name)
{
    const auto n = numberOfName(name);
    // "200306" gives 200306 and passes; "1904" gives 1904 and fails.
    return n && *n > 100000 && *n < 250000;
}

bool OldDiary::isPageName(QStringView name)
{
    const auto n = numberOfName(name);
    // "36296" passes; "1" and "2" do not.
    return n && *n > 2 && *n < 100000;
}

void OldDiary::forEachPage(const QString &item, const std::function<void(const OldPage &)> &visit)
{
    if (!d->diary.valid() || !isMonthName(item))
        return;
    UniqueFd month = openFolderAt(d->diary.get(), item);
    if (!month.valid())
        return;
    const auto names = listFolder(month.get());
    if (!names || names->isEmpty())
        return;

    // Every place an unpacked archive or a file server may have put the
    // companions of this month's pages, looked up once per month.
    std::vector<CompanionPlace> places;
    places.push_back({UniqueFd(::dup(month.get())), u"._"_s});
    places.push_back({openFolderAt(month.get(), u".AppleDouble"_s), QString()});
    places.push_back({openFolderChain(month.get(), {u"__MACOSX"_s}), u"._"_s});
    places.push_back({openFolderChain(d->diary.get(), {u"__MACOSX"_s, item}), u"._"_s});
    places.push_back({openFolderChain(d->root.get(), {u"__MACOSX"_s, u"Diary"_s, item}), u"._"_s});
    {
        // The last place is __MACOSX beside P itself, reached through P's parent by path. It is
        // skipped when P has no file name, as for "/".
        const QFileInfo p(d->predecessor);
        UniqueFd above(::open(native(p.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (above.valid() && !p.fileName().isEmpty())
            places.push_back(
                {openFolderChain(above.get(), {u"__MACOSX"_s, p.fileName(), u"Diary"_s, item}), u"._"_s});
    }

    for (const QString &name : *names) {
        if (!isPageName(name))
            continue;
        OldPage page;
        page.place = item + u'/' + name;
        page.number = *numberOfName(name);
        QString why;
        // An unreadable page is still visited, with readable false, so the caller can name it.
        if (auto text = readFileAt(month.get(), name, kMaxPageSize, &why)) {
            page.text = std::move(*text);
            page.readable = true;
        } else {
            page.problem = u"読めませんでした（"_s + why + u"）"_s;
            visit(page);
            continue;
        }

        for (const CompanionPlace &place : places) {
            if (!place.folder.valid())
                continue;
            int openError = 0;
            QString companionWhy;
            const auto companion = readFileAt(place.folder.get(), place.prefix + name,
                                              ResourceFork::kMaxCompanionSize, &companionWhy, &openError);
            if (!companion) {
                // ENOENT only means no companion in this place, so the next place is tried. Any
                // other failure, including a companion that is no regular file or is too large,
                // ends the search with a problem.
                if (openError == ENOENT)
                    continue;
                page.problem = u"付属ファイルを読めませんでした（"_s + companionWhy + u"）"_s;
                break;
            }
            QString damage;
            const auto fork = ResourceFork::forkOfAppleDouble(*companion, &damage);
            if (!fork) {
                page.problem = u"付属ファイルが壊れています（"_s + damage + u"）"_s;
                break;
            }
            // An empty fork ends the search and leaves hasFork false.
            if (fork->isEmpty())
                break;
            const auto texts = ResourceFork::resourcesOfType(*fork, "TEXT", &damage);
            if (!texts) {
                page.problem = u"付属ファイルが壊れています（"_s + damage + u"）"_s;
                break;
            }
            page.hasFork = true;
            // A resource the fork lacks yields empty bytes.
            auto take = [&texts](int id) {
                const auto it = texts->find(id);
                return it == texts->end() ? QByteArray() : it->second;
            };
            page.weather = take(1001);
            page.mark = take(1002);
            page.title = take(1003);
            break;
        }
        visit(page);
    }
}
