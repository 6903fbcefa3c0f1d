// The date header of the diary window: puts the texts the header
// computation gives into the labels and colours them by role.
#include "diary/text_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "diary/date_header.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/window_paint.h"
#include "holidays/holidays_in_force.h"
#include "menus/menu.h"
#include "platform/qcolor_bridge.h"

#include <QAction>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

Ctl stepBox(StepBox box)
{
    switch (box) {
    case StepBox::Nen:
        return Ctl::RectNen;
    case StepBox::Gatu:
        return Ctl::RectGatu;
    case StepBox::Niti:
        return Ctl::RectNiti;
    case StepBox::Yobi:
        return Ctl::BYobi;
    case StepBox::None:
        break;
    }
    return Ctl::Count;
}

} // namespace

void TextWindow::hidukeHyoji()
{
    const App *a = app();
    HeaderInputs inputs;
    inputs.holidays = [](const Date &d) { return PHCheck(d); };
    inputs.birthdayMonth = a->UBM;
    inputs.birthdayDay = a->UBD;
    inputs.firstPage = m_diary.store().GetFirstDate();
    inputs.japaneseWeekday = systemLongDateEndsInNichi(Today());
    const DateHeader header = ::hidukeHyoji(Today(), inputs);

    showStatus(header.nanNoHi);
    label(Ctl::nen)->setText(header.nen);
    label(Ctl::gatu)->setText(header.gatu);
    label(Ctl::niti)->setText(header.niti);
    for (Ctl id : {Ctl::Naname1, Ctl::Naname2}) {
        QFont bold = label(id)->font();
        bold.setBold(true);
        label(id)->setFont(bold);
        label(id)->setText(u"."_s);
    }
    label(Ctl::yobi)->setText(header.yobi);
    const HsvColor weekday = header.yobiColour == WeekdayColour::Holiday    ? a->AbtnColor
                             : header.yobiColour == WeekdayColour::Saturday ? a->CBtnColor
                                                                            : a->TxtColor;
    WindowPaint::setTextColor(label(Ctl::yobi), toQColor(weekday));
    WindowPaint::setTextColor(label(Ctl::PrevPage),
                              toQColor(header.prevAtLimit ? limitArrowColour() : a->YajiColor));
    WindowPaint::setTextColor(label(Ctl::NextPage),
                              toQColor(header.nextAtLimit ? limitArrowColour() : a->YajiColor));
    label(Ctl::NoDt)->setText(header.noDt);
    label(Ctl::DateDt)->setText(header.dateDt);
}

void TextWindow::YajiSel()
{
    const App *a = app();
    const ArrowStepView view = ::YajiSel(m_yajiIdo, a->MBY);
    m_yajiIdo = view.yajiIdo;
    const QColor boxes = toQColor(a->THC);
    for (Ctl id : {Ctl::RectNen, Ctl::RectGatu, Ctl::RectNiti, Ctl::BYobi})
        rect(id)->setFill(boxes);
    if (const Ctl box = stepBox(view.box); box != Ctl::Count)
        rect(box)->setFill(toQColor(a->DateSelColor));
    setMenuText(u"MGoPreVDay", view.prevText);
    setMenuText(u"MGoNextDay", view.nextText);
}

void TextWindow::cycleArrowStep()
{
    m_yajiIdo = m_yajiIdo + 1 > 4 ? 0 : m_yajiIdo + 1;
    YajiSel();
}

void TextWindow::HelpHyoji(int action)
{
    if (const std::optional<QString> hint = ::HelpHyoji(action, app()->Kensakugo))
        showStatus(*hint);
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
