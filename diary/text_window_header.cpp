// The date header of the diary window: works out what the header pane
// shows for the page date and the arrows' step, in the settings' colours.
#include "diary/text_window.h"

#include "app/app.h"
#include "diary/date_header.h"
#include "diary/date_header_pane.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "holidays/holidays_in_force.h"
#include "menus/menu.h"
#include "platform/qcolor_bridge.h"

#include <QAction>

using namespace Qt::StringLiterals;

// Gives the header calculation the holiday check, the birthday month and day, the diary's first
// page date and the systemLongDateEndsInNichi result. It then colours the weekday by the result: a
// holiday in AbtnColor, Saturday in CBtnColor, any other day in TxtColor. The arrows always take
// YajiColor.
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
    const HsvColor weekday = header.yobiColour == WeekdayColour::Holiday    ? a->AbtnColor
                             : header.yobiColour == WeekdayColour::Saturday ? a->CBtnColor
                                                                            : a->TxtColor;
    m_header->showDate(header, toQColor(weekday), toQColor(a->YajiColor));
}

void TextWindow::YajiSel()
{
    const App *a = app();
    const ArrowStepView view = ::YajiSel(m_yajiIdo, a->MBY);
    // The step is kept as ::YajiSel hands it back, so the field always matches the box just shown.
    m_yajiIdo = view.yajiIdo;
    m_header->showStep(view.box, toQColor(a->THC), toQColor(a->DateSelColor));
    setMenuText(u"MGoPreVDay", view.prevText);
    setMenuText(u"MGoNextDay", view.nextText);
}

void TextWindow::cycleArrowStep()
{
    // Cycles 0→1→2→3→4→0; a value of 4 or more goes to 0.
    m_yajiIdo = m_yajiIdo + 1 > 4 ? 0 : m_yajiIdo + 1;
    YajiSel();
}

void TextWindow::HelpHyoji(int action)
{
    // When there is no hint for the action, the status line keeps its text.
    if (const std::optional<QString> hint = ::HelpHyoji(action, app()->Kensakugo))
        showStatus(*hint);
}

void TextWindow::MarkCheck()
{
    const bool marked = m_session->Shiori();
    m_header->showMark(marked);
    // The bookmark item offers the opposite of the page's state: はずす (remove) on a marked page,
    // つける (attach) otherwise.
    setMenuText(u"MShiori", marked ? u"はずす"_s : u"つける"_s);
}

void TextWindow::setMenuText(QStringView item, const QString &text)
{
    if (QAction *action = Menu::instance()->item(item))
        action->setText(text);
}
