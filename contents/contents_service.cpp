#include "contents/contents_service.h"

#include "app/app.h"
#include "app/bring_forward.h"
#include "app/page_names.h"
#include "contents/contents_follow.h"
#include "contents/contents_list.h"
#include "contents/contents_window.h"
#include "diary/diary.h"
#include "diary/the_diary.h"
#include "menus/menu.h"
#include "platform/date.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

#include <utility>

using namespace Qt::StringLiterals;

// The contents commands and the year/month submenus.

namespace {

// The page shown is saved before the list is read from the pages, so the
// list shows what is being typed. A page that cannot be saved stops the
// command: the diary has said why, and a list of the old text would hide it.
bool savePageShown()
{
    return theDiary().saveShownPage().ok;
}

// Only a contents window of exactly this title gives way to the new one.
void closeEarlier(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (windowKind(w) == WindowKind::Contents && w->windowTitle() == title && w->isVisible()) {
            w->close();
            return;
        }
    }
}

List *newList(const QString &title)
{
    closeEarlier(title);
    auto *list = new List(theDiary());
    list->setWindowTitle(title);
    return list;
}

void openFlat(const QString &title, const Date &first, const Date &last, bool markedOnly)
{
    List *list = newList(title);
    // Stopped by a quit: no window opens.
    if (!list->ListHyoji(first, last, markedOnly)) {
        delete list;
        return;
    }
    list->STCount->setText(u"- / "_s + QString::number(list->itiran->topLevelItemCount()));
    bringForward(list);
}

void openAllPages(const QString &title, bool markedOnly)
{
    if (!savePageShown())
        return;
    const PageStore &store = theDiary().store();
    const Date first = store.GetFirstDate().value_or(NoPrevDate());
    const Date last = store.GetLastDate().value_or(NoNextDate());
    openFlat(title, first, last, markedOnly);
}

} // namespace

void Mokuji()
{
    openAllPages(u"もくじ（全ページ）"_s, false);
}

void MarkMokuji()
{
    openAllPages(u"もくじ（チェックマーク）"_s, true);
}

void HanniMokuji(const Date &from, const Date &to)
{
    if (!savePageShown())
        return;
    openFlat(u"もくじ（"_s + dateModule::fennelShortDate(from) + u"〜"_s + dateModule::fennelShortDate(to) + u"）"_s, from,
             to, false);
}

void HMokuji()
{
    if (!savePageShown())
        return;
    List *list = newList(u"もくじ（階層）"_s);
    list->HieListHyoji();
    list->STCount->setText(u"- / "_s + QString::number(list->Hitiran->topLevelItemCount()));
    bringForward(list);
}

void MakeMokuTuki()
{
    const PageStore &store = theDiary().store();
    const std::optional<Date> first = store.GetFirstDate();
    const std::optional<Date> last = store.GetLastDate();
    // Every save asks for this; the items are rebuilt only when the span of
    // written months changed. The span is compared as two month numbers, so
    // a save costs the same however many years the diary holds.
    const auto monthOf = [](const std::optional<Date> &d) { return d ? d->year() * 12 + d->month() - 1 : -1; };
    const std::pair<int, int> span{monthOf(first), monthOf(last)};
    static std::pair<int, int> s_span{-2, -2};
    static QStringList s_shown;
    static Menu *s_menu = nullptr;
    Menu *m = menu();
    const QAction *head = m ? m->item(u"MMokuTuki", 0) : nullptr;
    if (m == s_menu && span == s_span && !s_shown.isEmpty() &&
        app()->MCount == (first && last ? qint32(s_shown.size()) : 0) && head &&
        head->text() == s_shown.constFirst())
        return;
    const QStringList captions = yearMonthCaptions(first, last);
    s_menu = m;
    s_span = span;
    s_shown = captions;
    // A diary of decades has hundreds of months: each array is walked once
    // to take its old elements out and once to put the new ones in.
    for (auto array : {u"MMokuTuki", u"MGoM"}) {
        const QList<QAction *> old = m->elements(array);
        for (auto it = old.crbegin(); it != old.crend(); ++it)
            if (m->indexOf(*it) >= 1)
                m->closeItem(*it);
    }
    app()->MCount = 0;
    for (auto array : {u"MMokuTuki", u"MGoM"}) {
        QList<QAction *> items{m->item(array, 0)};
        items += m->installClones(array, int(captions.size()) - 1);
        for (qsizetype i = 0; i < captions.size() && i < items.size(); ++i)
            if (items.at(i))
                items.at(i)->setText(captions.at(i));
    }
    if (first && last)
        app()->MCount = qint32(captions.size());
}

void followDiaryChanges(Diary &diary)
{
    QObject::connect(&diary, &Diary::changed, &diary, [&diary](const Date &date) {
        ContentsBuilder(diary.store()).DelListCash(date);
        // Rebuilt only when the span of written months changed.
        MakeMokuTuki();
    });
}

void registerContentsHandlers(MenuHandlerTable &handlers)
{
    auto plain = [](void (*command)()) {
        return [command](int) {
            command();
            return false;
        };
    };
    handlers.add(u"MMokuji"_s, plain(&Mokuji));
    handlers.add(u"MHMokuji"_s, plain(&HMokuji));
    handlers.add(u"MMarkMokuji"_s, plain(&MarkMokuji));
    handlers.add(u"MMokuTuki"_s, [](int index) {
        if (const QAction *item = menu()->item(u"MMokuTuki", index)) {
            if (const auto range = rangeOfYearMonthCaption(item->text()))
                HanniMokuji(range->from, range->to);
        }
        return false;
    });
}
