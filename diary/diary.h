#pragma once

#include "diary/page_session.h"
#include "diary/page_store.h"
#include "platform/date.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The pages find next walks: one page name each, with the word and scope
// they were listed for, so a list made for another search is rebuilt
// rather than walked.
struct FindNextList
{
    QStringList pages;
    QString word;
    int scope = -1;

    void clear()
    {
        pages.clear();
        word.clear();
        scope = -1;
    }
    bool madeFor(const QString &w, int s) const { return !pages.isEmpty() && word == w && scope == s; }
};

// What the find dialog last chose: where find next and find-all look
// (0 all pages, 1 this page, 2 marked pages) and whether find-all gives
// every page where the word is found its mark. It belongs to the diary,
// not to a window, so the dialog, the menu items and the header button all
// search the same way; the diary window keeps it between runs.
struct FindChoice
{
    int scope = 0;
    bool markFound = false;
};

// What the window that shows the page does for the rest of the program.
// The diary window installs itself; until it does, there is no page on
// screen to save and no page to turn.
class PageView
{
public:
    virtual ~PageView() = default;
    // Saves the page on screen when it changed; the failure has been shown
    // (beep and status line) when the result says so.
    virtual SaveResult saveShownPage() = 0;
    // Opens the day (saving the page shown first); false when the page
    // stayed, because the save failed or the day could not be shown.
    virtual bool openDay(const Date &date) = 0;
    // The window showing the page comes to the front.
    virtual void bringToFront() = 0;
};

// The diary as the running program holds it: the one page store, the
// session of the page shown, the find-next list and the find choice. The
// program makes it once at start and every window reads and writes pages
// through it, so a page saved anywhere is seen everywhere. changed() tells
// the caches, submenus and open lists which day changed on disk.
class Diary : public QObject
{
    Q_OBJECT
public:
    Diary(const QString &diaryFolder, const QString &dataFolder, QObject *parent = nullptr);
    ~Diary() override;

    PageStore &store() { return m_store; }
    const PageStore &store() const { return m_store; }
    PageSession &session() { return m_session; }
    const PageSession &session() const { return m_session; }
    FindNextList &findNext() { return m_findNext; }
    FindChoice &findChoice() { return m_findChoice; }
    const FindChoice &findChoice() const { return m_findChoice; }

    // The date of the page shown (or about to be shown).
    Date shownDate() const { return m_session.Today(); }

    void setPageView(PageView *view) { m_view = view; }
    PageView *pageView() const { return m_view; }
    // Saves the page on screen before a command reads the diary from disk.
    // A command that gets a failure stops: the reason has been shown, and
    // the text stays on screen.
    SaveResult saveShownPage();
    bool openDay(const Date &date);
    void bringPageToFront();
    // A change made past the session (a bulk mark command, find-all marking
    // the pages it found) is told to the same listeners.
    void tellChanged(const Date &date) { emit changed(date); }

signals:
    // A save changed the page of `date` on disk (text, mark or both).
    void changed(const Date &date);

private:
    PageStore m_store;
    PageSession m_session;
    FindNextList m_findNext;
    FindChoice m_findChoice;
    PageView *m_view = nullptr;
};
