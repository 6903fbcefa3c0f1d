// The date header of the diary window: the date, weekday, holiday line,
// arrows, page number and the arrow-step marking.
#include "diary/text_window.h"

#include "app/app.h"
#include "app/page_names.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/window_look.h"
#include "diary/window_paint.h"
#include "holidays/holidays_in_force.h"
#include "menus/menu.h"
#include "platform/qcolor_bridge.h"

#include <QAction>
#include <QLabel>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

struct WeekdayName
{
    const char16_t *japanese;
    const char16_t *other;
};
constexpr WeekdayName kWeekdays[] = {
    {u"（日）", u"Sun"}, {u"（月）", u"Mon"}, {u"（火）", u"Tue"}, {u"（水）", u"Wed"},
    {u"（木）", u"Thu"}, {u"（金）", u"Fri"}, {u"（土）", u"Sat"},
};

struct StepLook
{
    Ctl box; // the date part marked for the step; Ctl::Count for none
    const char16_t *backItem;
    const char16_t *forwardItem;
};
// By arrow step: 0 written page, 1 year, 2 month, 3 day, 4 week.
constexpr StepLook kStepLooks[] = {
    {Ctl::Count, u"前ページ", u"次ページ"}, {Ctl::RectNen, u"前年", u"翌年"},
    {Ctl::RectGatu, u"前月", u"翌月"},       {Ctl::RectNiti, u"前日", u"翌日"},
    {Ctl::BYobi, u"前週", u"翌週"},
};

// The step a setting forces on the arrows, by its value 2…6.
constexpr int kForcedSteps[] = {3, 4, 2, 1, 0};

constexpr const char16_t *kActionNames[] = {
    u"月間カレンダー", u"年間カレンダー", u"もくじ（標準）", u"もくじ（階層）", u"検索", nullptr, u"今日のページ",
};

bool japaneseWeekdays(const Date &date)
{
    return QLocale::system().toString(date.toQDate(), QLocale::LongFormat).endsWith(u'日');
}

} // namespace

void TextWindow::hidukeHyoji()
{
    const App *a = app();
    const Date today = Today();
    setNanNoHi(QString());
    label(Ctl::nen)->setText(QString::number(today.year()));
    label(Ctl::gatu)->setText(QString::number(today.month()));
    label(Ctl::niti)->setText(QString::number(today.day()));
    for (Ctl id : {Ctl::Naname1, Ctl::Naname2}) {
        QFont bold = label(id)->font();
        bold.setBold(true);
        label(id)->setFont(bold);
        label(id)->setText(u"."_s);
    }

    const int weekday = today.dayOfWeek();
    const WeekdayName &name = kWeekdays[weekday - 1];
    label(Ctl::yobi)->setText(QString::fromUtf16(japaneseWeekdays(today) ? name.japanese : name.other));
    HsvColor weekdayColour = weekday == 1 ? a->AbtnColor : weekday == 7 ? a->CBtnColor : a->TxtColor;
    // A holiday, or a Monday after a holiday Sunday, is red-letter whatever
    // its weekday.
    const QString holidays = headerHolidays(today);
    if (!holidays.isEmpty()) {
        weekdayColour = a->AbtnColor;
        setNanNoHi(holidays);
    }
    WindowPaint::setTextColor(label(Ctl::yobi), toQColor(weekdayColour));

    const bool atFirst = today == PageRangeFirst();
    const bool atLast = today == PageRangeLast();
    WindowPaint::setTextColor(label(Ctl::PrevPage), toQColor(atFirst ? WindowLook::kPaleArrow : a->YajiColor));
    WindowPaint::setTextColor(label(Ctl::NextPage), toQColor(atLast ? WindowLook::kPaleArrow : a->YajiColor));

    if (today.month() == a->UBM && today.day() == a->UBD) {
        const QString line = nanNoHi();
        setNanNoHi(line.isEmpty() ? u"お誕生日"_s : line + u"／お誕生日"_s);
    }

    const std::optional<Date> first = m_store->GetFirstDate();
    if (!first)
        label(Ctl::NoDt)->setText(u"1"_s);
    else if (today < *first)
        label(Ctl::NoDt)->setText(u"-"_s);
    else
        label(Ctl::NoDt)->setText(QString::number(today.dayNumber() - first->dayNumber() + 1));
    label(Ctl::DateDt)->setText(dateModule::fennelShortDate(today));
}

void TextWindow::YajiSel()
{
    const App *a = app();
    const QColor boxes = toQColor(a->THC);
    for (Ctl id : {Ctl::RectNen, Ctl::RectGatu, Ctl::RectNiti, Ctl::BYobi})
        rect(id)->setFill(boxes);
    if (a->MBY >= 2 && a->MBY <= 6)
        YajiIdo = kForcedSteps[a->MBY - 2];
    const StepLook &look = kStepLooks[YajiIdo >= 1 && YajiIdo <= 4 ? YajiIdo : 0];
    if (look.box != Ctl::Count)
        rect(look.box)->setFill(toQColor(a->DateSelColor));
    setMenuText(u"MGoPreVDay", QString::fromUtf16(look.backItem));
    setMenuText(u"MGoNextDay", QString::fromUtf16(look.forwardItem));
}

void TextWindow::HelpHyoji(int action)
{
    if (action < 0 || action > 6)
        return;
    if (action == 5) {
        const QString word = app()->Kensakugo;
        setNanNoHi(u"次を検索（"_s + (word.isEmpty() ? u"検索語未指定"_s : word) + u"）"_s);
        return;
    }
    setNanNoHi(QString::fromUtf16(kActionNames[action]));
}

void TextWindow::MarkCheck()
{
    const bool marked = m_session->Shiori();
    control(Ctl::CheckLine0)->setVisible(marked);
    control(Ctl::CheckLine1)->setVisible(marked);
    setMenuText(u"MShiori", marked ? u"はずす"_s : u"つける"_s);
    update();
}

void TextWindow::setMenuText(QStringView item, const QString &text)
{
    if (QAction *action = Menu::instance()->item(item))
        action->setText(text);
}
