#pragma once

#include "find/page_search.h"

#include <QMainWindow>

#include <vector>

class QTreeWidget;
class StaticText;

// The list find-all opens: one row per occurrence (mark, year, month, day,
// position, context). Selecting a row turns the diary to that page and
// selects the occurrence; a double click brings the diary window forward.
//
// The window keeps the word it was built for, so a later change of the
// find word does not change what its rows select, and it says what it is
// through the "morrowleafKind" property rather than through its title.
class FindResultWindow : public QMainWindow
{
    Q_OBJECT
public:
    FindResultWindow(const QString &word, const std::vector<FindHit> &hits, bool markedRows);

    QString word() const { return m_word; }
    QTreeWidget *itiran() const { return m_list; }
    StaticText *STCount() const { return m_count; }

    // The value of the kind property of every find result window.
    static QString kind();

private:
    void itiranChange();
    void itiranDoubleClick();

    QString m_word;
    QTreeWidget *m_list = nullptr;
    StaticText *m_count = nullptr;
};
