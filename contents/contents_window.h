#pragma once

#include "app/window_kind.h"
#include "platform/date.h"

#include <QWidget>

#include <array>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ContentsListView;
class Diary;
class PageStore;
class Tsumami;
struct ContentsRow;

// Where a replace row keeps its two stretches apart (column 4), clear of
// the roles the list view paints by.
inline constexpr int kReplacedBeforeRole = Qt::UserRole + 10;
inline constexpr int kReplacedAfterRole = Qt::UserRole + 11;

// A contents window: the flat list `itiran` (all pages, marked pages, a
// range, or the hits of a find-all) or the year-month tree `Hitiran`, the
// count label and a three-part grip. A new one for every list; closing
// deletes it. Its kind (contents, find result or replace result) is the
// window's kind property, so commands never guess it from a title; a find
// or replace result keeps the word it was built for.
class List : public QWidget
{
    Q_OBJECT
public:
    explicit List(Diary &diary, WindowKind kind = WindowKind::Contents, const QString &findWord = {});
    ~List() override;

    WindowKind kind() const { return m_kind; }
    QString findWord() const { return m_findWord; }

    QTreeWidget *itiran = nullptr;
    QTreeWidget *Hitiran = nullptr;
    QLabel *STCount = nullptr;
    // The grip: 0 the bar along the right edge, 1 the bar along the bottom,
    // 2 the corner.
    std::array<Tsumami *, 3> grip{};

    // Empties the flat list and hides both lists.
    void DefoCell();
    // Appends the row of one page name to the flat list; false for a name
    // that is no page name.
    bool HiHyoji(const QString &pageName, bool withText);
    // Appends the row of one occurrence found by find-all: the page's date
    // and mark, the occurrence's place (from 1) and its context.
    // `markedRows` writes the mark sign into the first column.
    void addFindRow(const Date &date, bool marked, int position, const QString &context, bool markedRows);
    // Empties the flat list, gives it the replace-all's five columns and
    // hides it.
    void setUpReplaceList();
    // Appends the row of one replacement: the page's date and mark, then the
    // text around the place before and after it. `markedRows` writes the
    // mark sign into the first column.
    void addReplaceRow(const Date &date, bool marked, const QString &before, const QString &after,
                       bool markedRows);
    // Fills the flat list with the pages from first to last.
    // False when a quit asked for during the scan stopped it: the list is
    // not to be shown.
    bool ListHyoji(const Date &first, const Date &last, bool markedOnly);
    // Fills the tree with its year-month rows.
    void HieListHyoji();
    void SetColors();

    Date GetDateFromItiranLine(int row) const;
    Date GetDateFromHitiranLine(int row) const;
    // "- / N" or "i / N" for the flat list's selection.
    void showCount();
    // Every row of the flat list selected; the count and the diary stay.
    void selectAll();

    // The hover state of the grip: "RS" over a grip part, else empty.
    QString MousePotision() const { return m_mousePotision; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void placeControls();
    void writeGeometry() const;
    void appendRow(const ContentsRow &row);
    void itiranChanged();
    void HitiranChanged();
    QTreeWidgetItem *newResultRow(const Date &date, bool marked, bool markedRows);
    void markToggled(QTreeWidgetItem *item, int column);
    void expandFolder(QTreeWidgetItem *item);
    void collapseFolder(QTreeWidgetItem *item);
    bool listKey(int key);
    void bringDiaryForward();
    PageStore *store() const;

    Diary &m_diary;
    WindowKind m_kind;
    QString m_findWord;
    ContentsListView *m_flat = nullptr;
    ContentsListView *m_tree = nullptr;
    QWidget *m_canvas = nullptr;
    bool m_filling = false;
    // A folder's day rows are being taken away: the selection that moves
    // off them is no choice of the user's.
    bool m_collapsing = false;
    QString m_mousePotision;
    int m_grX = 0, m_grY = 0, m_xHosei = 0, m_yHosei = 0;
};
