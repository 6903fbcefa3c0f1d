#pragma once

#include "platform/date.h"

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ContentsBuilder;
class Diary;
class PageStore;

// A contents window: the flat list `itiran` (all pages, marked pages, a
// range, find results) or the year-month tree `Hitiran`, the count label
// and a grip. A new one for every list; closing deletes it. Its kind is the
// window property "contentsKind", so commands never guess it from a title.
class List : public QWidget
{
    Q_OBJECT
public:
    explicit List(Diary &diary);
    ~List() override;

    static const char *kindProperty() { return "contentsKind"; }

    QTreeWidget *itiran = nullptr;
    QTreeWidget *Hitiran = nullptr;
    QLabel *STCount = nullptr;

    // Empties the flat list and hides both lists.
    void DefoCell();
    // Appends the row of one page name to the flat list; false for a name
    // that is no page name.
    bool HiHyoji(const QString &pageName, bool withText);
    // Fills the flat list with the pages from first to last.
    void ListHyoji(const Date &first, const Date &last, bool markedOnly);
    // Fills the tree with its year-month rows.
    void HieListHyoji();
    void SetColors();

    Date GetDateFromItiranLine(int row) const;
    Date GetDateFromHitiranLine(int row) const;
    // "- / N" or "i / N" for the flat list's selection.
    void showCount();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void writeGeometry() const;
    void itiranChanged();
    void HitiranChanged();
    void markToggled(QTreeWidgetItem *item, int column);
    void expandFolder(QTreeWidgetItem *item);
    void bringDiaryForward();
    PageStore *store() const;

    Diary &m_diary;
    bool m_filling = false;
};
