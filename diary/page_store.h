#pragma once

#include "diary/page_file.h"
#include "diary/page_folder.h"
#include "platform/calls_guard.h"
#include "platform/date.h"
#include "platform/unsaved_text.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <dirent.h>

// The opendir(3) with which the store asks whether the diary folder can be
// listed, replaceable by tests so that an unreadable Diary can be had as
// root too. Restore it with DiaryOpenCallGuard.
using DiaryOpenCall = std::function<DIR *(const char *path)>;
DiaryOpenCall &diaryOpenCall();

using DiaryOpenCallGuard = CallsGuardOf<DiaryOpenCall, &diaryOpenCall>;

// The outcome of a change to the diary on disk. A failure leaves the old
// file as it was; reason says why, in words the status line can show.
struct StoreResult
{
    bool ok = true;
    QString reason;
    // The text was saved but its check mark could not go with it.
    bool markLost = false;

    static StoreResult failure(const QString &why) { return {false, why, false}; }
};

// A page as read from the diary.
struct StoredPage
{
    bool exists = false;     // a page file of that day is there
    QString body;            // "\n" between lines
    bool lossy = false;      // the file was not valid UTF-8 and could only be read in part
    bool readFailed = false; // the page file (or what has its name) is there but could not be read
    bool marked = false;     // its label is 1…7
    // The size of the file as read.
    qint64 bytes = 0;
    // Where the file's text differs from the body written back the
    // program's way (diary/page_file.h).
    StoredForm form;
    // readShown(): the page is beyond what either field edits, and `body`
    // is only its beginning, read no further than that.
    bool held = false;
};

// The diary on disk: one page file per written day in the diary folder,
// named by its PageName, holding the body text; the check mark in the
// file's label; the undo buffer "temp" in the data folder. Whether a day is
// written is whether its page file is there; the set of page names is kept
// in memory (listed once, patched by the store's own writes and deletions,
// listed again only when the folder changed behind the program's back), so
// the first, last, next and previous page cost the same for a diary of a
// thousand pages as for one of forty thousand.
//
// Only a regular file with a valid PageName is a page. Hidden files, backups,
// folders and symbolic links in the diary folder are passed over by every
// query, and nothing here writes or deletes through a link.
class PageStore
{
public:
    PageStore(const QString &diaryFolder, const QString &dataFolder);

    QString diaryFolder() const { return m_diary; }
    QString dataFolder() const { return m_data; }

    // The path of the date's page file, whether it exists or not.
    QString GetPageFile(const Date &date) const;
    // A page of that day exists.
    bool exists(const Date &date) const;
    // Something that is not a page file (a folder, a link, a pipe) has the
    // day's page name.
    bool nameTakenByOther(const Date &date) const;

    StoredPage read(const Date &date) const;
    // The same for the window: a page too large to edit
    // (diary/large_page.h) is read no further than the beginning it shows,
    // however large its file.
    StoredPage readShown(const Date &date) const;

    // A page that is not valid UTF-8 keeps its original bytes: they are
    // copied into the data folder (once) before the page is first
    // rewritten. Success when the copy is there or the page needs none.
    StoreResult keepOriginalAside(const Date &date) const;
    // A text too long to be saved as the date's page, kept in the data
    // folder at a quit and told of at the next start
    // (platform/unsaved_text.h). The page file is not touched.
    UnsavedText::Outcome keepUnsavedText(const Date &date, const QString &body) const;
    // The diary folder is there but cannot be listed or read.
    bool diaryUnreadable() const;

    // Writes the body as the date's page: to a temporary file in the diary
    // folder, renamed into place. `marked` is the check mark the new file
    // gets (a mark of another colour already on the file stays as it is);
    // without it the old file's mark is carried over. An empty body deletes
    // the page (and its mark). The diary folder is made when it is missing.
    StoreResult write(const Date &date, const QString &body, std::optional<bool> marked = std::nullopt);
    // The same for the text of the file as it is to be stored (line ends
    // and all, diary/page_file.h: storedTextAfterEdit).
    StoreResult writeStoredText(const Date &date, const QString &text,
                                std::optional<bool> marked = std::nullopt);
    StoreResult remove(const Date &date);

    // The check mark of the date's page; false when there is no page.
    bool isMarked(const Date &date) const;
    // Stores the mark of the date's page; nothing (and success) when the
    // day has no page.
    StoreResult NShioriKaki(const Date &date, bool marked);

    // First, last, next and previous written page; nothing when there is
    // none. A page on 2037-12-31 is a page like any other.
    std::optional<Date> GetFirstDate() const;
    std::optional<Date> GetLastDate() const;
    std::optional<Date> GetNextDate(const Date &date) const;
    std::optional<Date> GetPrevDate(const Date &date) const;
    // The nearest check-marked page after / before the date.
    std::optional<Date> nextMarked(const Date &date) const;
    std::optional<Date> prevMarked(const Date &date) const;

    // The names of all pages, ascending.
    QStringList PageNames() const;
    // The same as numbers (20240302), ascending, without a string per page.
    const std::vector<int> &pageNumbers() const { return m_index.numbers(); }
    // Lists the page names on another thread while the caller goes on (the
    // start builds the window meanwhile); the first query takes the list.
    void listAhead() { m_index.listAhead(); }
    // How many times the page folder was listed (the cost every other query
    // is spared).
    int folderListings() const { return m_index.listingCount(); }
    // The diary holds at least one page.
    bool hasAnyPage() const;

    // How many stores exist right now. The running program keeps one (the
    // diary's); a window that made its own would read around the session.
    static int liveCount() { return Instances::live; }

    // The undo buffer: the body saved for the page of `date`. It answers
    // only for the page it was made on, so a redo never writes one day's
    // text into another.
    StoreResult TmpKaki(const Date &date, const QString &body);
    std::optional<QString> TmpYomi(const Date &date) const;

private:
    StoredPage readPage(const Date &date, bool shown) const;
    StoreResult writeBytes(const Date &date, const QByteArray &bytes, std::optional<bool> marked);
    // The nearest page after (step +1) or before (step -1) the date.
    std::optional<Date> nearestPage(const Date &date, int step) const;
    std::optional<Date> nearestMarked(const Date &date, int step) const;

    struct Instances
    {
        Instances() { ++live; }
        Instances(const Instances &) { ++live; }
        Instances &operator=(const Instances &) = default;
        ~Instances() { --live; }
        static inline int live = 0;
    };

    QString m_diary;
    QString m_data;
    Instances m_instances;
    PageIndex m_index;
};
