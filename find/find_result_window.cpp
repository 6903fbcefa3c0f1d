/*
 * Builds a list window of find hits, one tree row per hit, and follows the selection. When exactly
 * one row is selected, the diary window turns to that row's page, the word is selected there, and
 * the count label shows the row's number against the total. Each row's page date is kept as a day
 * number under kDateRole in the Mark column and turned back into a Date when the row is selected.
 * The length of the stored word sets how many characters are selected.
 */
#include "find/find_result_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "menus/menu.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QHeaderView>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column indexes in display order; ColumnCount gives the tree its number of columns.
enum Column { Mark, Year, Month, Day, Position, Context, ColumnCount };

// The page date of a row lives beside its visible text.
constexpr int kDateRole = Qt::UserRole;

} // namespace

QString FindResultWindow::kind()
{
    return u"findResult"_s;
}

FindResultWindow::FindResultWindow(const QString &word, const std::vector<FindHit> &hits, bool markedRows)
    : m_word(word)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("morrowleafKind", kind());
    setMenuBar(Menu::instance()->createMenuBar(this));
    Menu::instance()->registerWindow(this, MenuWindowKind::Contents);

    App *a = app();
    auto *canvas = new QWidget(this);
    canvas->setAutoFillBackground(true);
    QPalette pal = canvas->palette();
    pal.setColor(QPalette::Window, toQColor(a->TBC));
    canvas->setPalette(pal);
    auto *layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(6, 6, 6, 6);

    m_list = new QTreeWidget(canvas);
    m_list->setColumnCount(ColumnCount);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderHidden(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFont(layoutFont(u"Osaka"_s, 12));
    // Only the first five columns get widths; Context, the last column, is left to the header's
    // default sizing.
    const int widths[] = {20, 37, 21, 21, 40};
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);
    for (const FindHit &hit : hits) {
        auto *row = new QTreeWidgetItem(m_list);
        row->setCheckState(Mark, hit.marked ? Qt::Checked : Qt::Unchecked);
        // With markedRows, the Mark column also shows a square beside its check box.
        if (markedRows)
            row->setText(Mark, u" ■  "_s);
        // The day number lets selection rebuild the Date without parsing the visible year, month
        // and day.
        row->setData(Mark, kDateRole, hit.date.dayNumber());
        row->setText(Year, QString::number(hit.date.year()));
        row->setText(Month, QString::number(hit.date.month()));
        row->setText(Day, QString::number(hit.date.day()));
        row->setText(Position, QString::number(hit.position));
        row->setText(Context, hit.context);
        for (int c = Year; c <= Day; ++c)
            row->setTextAlignment(c, Qt::AlignCenter);
        row->setTextAlignment(Position, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(m_list, 1);

    m_count = new StaticText(QString(), canvas);
    m_count->setTextColor(toQColor(a->TxtColor));
    // The dash stands for no selected row.
    m_count->setText(u"- / "_s + QString::number(m_list->topLevelItemCount()));
    layout->addWidget(m_count);
    setCentralWidget(canvas);

    // The stored geometry is applied only when both its width and height are positive; otherwise
    // the window keeps its default size.
    if (a->LMW > 0 && a->LMH > 0)
        setGeometry(a->LMX, a->LMY, a->LMW, a->LMH);
    setWindowTitle(u"検索結果 : "_s + word);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FindResultWindow::itiranChange);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &FindResultWindow::itiranDoubleClick);
}

void FindResultWindow::itiranChange()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    const QString total = QString::number(m_list->topLevelItemCount());
    if (selected.isEmpty()) {
        m_count->setText(u"- / "_s + total);
        return;
    }
    // With several rows selected, the count label keeps its previous text and the page is not
    // turned.
    if (selected.size() != 1)
        return;
    QTreeWidgetItem *row = selected.first();
    m_count->setText(QString::number(m_list->indexOfTopLevelItem(row) + 1) + u" / "_s + total);
    TextWindow *w = textWindow();
    const Date date = Date::fromDayNumber(row->data(Mark, kDateRole).toInt());
    // The turn saves the page shown first; a page that cannot be saved stays.
    w->turnTo(date);
    // The turn can fail, and then nothing is selected.
    if (!(w->Today() == date))
        return;
    BodyEdit *body = w->honbun();
    // Positions in the rows are 1-based. Example: position 5 with a 3-character word selects
    // offsets 4 to 7. The end is clipped to the body's length, and a start past that length
    // selects nothing.
    const int start = row->text(Position).toInt() - 1;
    const int end = std::min<int>(start + m_word.size(), body->toPlainText().size());
    if (start < 0 || start > end)
        return;
    QTextCursor cursor = body->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    body->setTextCursor(cursor);
}

void FindResultWindow::itiranDoubleClick()
{
    // Acts only when exactly one row is selected. It relies on the selection change to have turned
    // the page already, and only shows, raises and activates the diary window.
    if (m_list->selectedItems().size() != 1)
        return;
    TextWindow *w = textWindow();
    w->show();
    w->raise();
    w->activateWindow();
}
