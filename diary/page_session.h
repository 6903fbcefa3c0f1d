#pragma once

#include "diary/page_store.h"
#include "platform/date.h"

#include <QObject>
#include <QString>

#include <optional>

// What a save pass did.
struct SaveResult
{
    bool ok = true;       // false: the page on disk is as it was; keep the body on screen, beep, show reason
    bool ran = false;     // the body or the mark had changed, so a save pass ran
    bool wrote = false;   // a page file was written, deleted or relabelled
    bool markFailed = false; // the mark could not be stored (the text was)
    QString reason;
    // At a quit, a page too long to be saved had its text kept in the data
    // folder under this name instead; the page file is as it was.
    QString keptAside = {};
};

// The page loaded into the window.
struct LoadedPage
{
    Date date;            // the page date, inside the page range
    QString body;         // "\n" between lines
    bool marked = false;
    bool exists = false;  // the day has a page file
    bool lossy = false;   // not valid UTF-8: shown as far as it could be read, never rewritten unless edited
    bool readFailed = false;
    // Too large to edit at all: `body` is only its excerpt, shown read
    // only, and the page is never rewritten.
    bool held = false;
    // What the window says in its status line when the page is shown (a
    // page that cannot be read or is not valid UTF-8); empty otherwise.
    QString notice;
};

// A page turn: the save of the page shown, then either the new page or a
// refusal.
struct PageTurn
{
    SaveResult save;
    bool moved = false;   // `page` is the page now shown
    LoadedPage page;
    QString refusal;      // not empty: beep and show it in the status line; the page stays
    bool beep = false;    // the window beeps (a refusal, or a save that failed)
};

// The state of the page shown and every way of saving, loading and turning
// it. The diary window holds one and hands it the body text of its edit
// field; the session never touches a widget.
//
//   NKaki  – saves the page shown under Today when the body or the mark changed
//   NYomi  – loads the page of Today
//   Today, inhon, TxtC, Shiori, ShioriChenge – as the window names them
//
// A turn saves first and stops when the save fails, so a page that cannot
// be written stays on screen with its text.
class PageSession : public QObject
{
    Q_OBJECT
public:
    explicit PageSession(PageStore *store, QObject *parent = nullptr);

    PageStore *store() const { return m_store; }

    Date Today() const { return m_today; }
    QString inhon() const { return m_inhon; }
    bool TxtC() const { return m_txtC; }
    bool Shiori() const { return m_shiori; }
    bool ShioriChenge() const { return m_shioriChenge; }
    // A page has been loaded since the session was made.
    bool hasPage() const { return m_loaded; }
    // The page shown could only be read in part (not valid UTF-8).
    bool lossy() const { return m_lossy; }
    // The page shown is too large for the body field: what the field holds
    // is an excerpt, and no save writes it.
    bool held() const { return m_held; }

    // A program edit changed the body (insert, paste of date or stock
    // phrase, undo): the next save writes even when the text looks the same.
    // A held page is never changed.
    void setTxtC(bool changed) { m_txtC = changed && !m_held; }
    // The user's toggle of the mark box or the mark menu item.
    void toggleShiori();
    // The mark set from outside (the find-all command marking found pages).
    void setShiori(bool marked);
    // The body as the edit field reads it back right after NYomi put the
    // page into it. A text the field cannot hold exactly (it takes U+FDD0
    // for a line end) is then not taken for an edit, so a page is never
    // rewritten just by being looked at; and when the user does edit it,
    // the file keeps its own characters wherever the edit did not reach.
    void setShownBody(const QString &body);
    // Sets the page date without loading it; NYomi follows. A save in
    // between still goes to the page shown.
    void setToday(const Date &date) { m_today = date; }

    // `body` may hold any kind of line break (the field's plain or raw text).
    SaveResult NKaki(const QString &body);
    LoadedPage NYomi();
    // The save menu item: saves, and the body then no longer counts as changed.
    SaveResult MNKaki(const QString &body);
    // The save at a quit: as NKaki, except that a page too long to be saved
    // has its text kept in the data folder (PageStore::keepUnsavedText), so
    // the quit goes on without losing it; it fails only when that fails.
    SaveResult NKakiForQuit(const QString &body);

    // Saves the page shown, then loads `date`.
    PageTurn turnTo(const QString &body, const Date &date);

    // The undo buffer, tied to the page shown.
    StoreResult TmpKaki(const QString &body);
    std::optional<QString> TmpYomi() const;

signals:
    // A save pass changed something on disk for `date`: the find-next list,
    // the year/month submenus and the month's list cache are stale.
    void pageSaved(const Date &date);
    // A page of another date than before was loaded (undo starts afresh).
    void pageTurned(const Date &date);
    // The file system refused a check mark; sent once per session.
    void markNotStorable(const QString &reason);

private:
    SaveResult save(const QString &shown, bool atQuit);
    void markFailed(const QString &reason, SaveResult &result);
    // Stores a changed mark and announces whatever the pass wrote.
    SaveResult saveMark(SaveResult &result);

    PageStore *m_store;
    Date m_today;
    Date m_shownDate; // the date of the last load
    QString m_inhon;
    // What an implicit save last wrote for the page shown: the file holds
    // it now, and inhon (the text as loaded) no longer tells what is saved.
    std::optional<QString> m_written;
    // The body a quit kept in the data folder, and the copy's name: a
    // second save of the same quit has nothing more to keep.
    std::optional<QString> m_keptAside;
    QString m_keptAsideName;
    // The body the page file holds, as the field shows it, and where the
    // file's own characters differ from it written back the program's way.
    QString m_fileBody;
    StoredForm m_form;
    bool m_txtC = false;
    bool m_shiori = false;
    bool m_shioriChenge = false;
    bool m_loaded = false;
    bool m_lossy = false;
    bool m_readFailed = false;
    bool m_held = false;
    bool m_markWarned = false;
};
