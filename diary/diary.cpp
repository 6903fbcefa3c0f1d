#include "diary/diary.h"

Diary::Diary(const QString &diaryFolder, const QString &dataFolder, QObject *parent)
    : QObject(parent), m_store(diaryFolder, dataFolder), m_session(&m_store)
{
    // Any page written anew may now hold (or no longer hold) the find word.
    connect(&m_session, &PageSession::pageSaved, this, [this](const Date &date) {
        m_findNext.clear();
        emit changed(date);
    });
}

Diary::~Diary() = default;

SaveResult Diary::saveShownPage()
{
    return m_view ? m_view->saveShownPage() : SaveResult{};
}

bool Diary::openDay(const Date &date)
{
    return m_view && m_view->openDay(date);
}

void Diary::bringPageToFront()
{
    if (m_view)
        m_view->bringToFront();
}
