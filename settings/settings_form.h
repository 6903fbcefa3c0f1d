#pragma once

#include "app/settings.h"
#include "platform/hsv_color.h"

#include <QString>

#include <functional>
#include <optional>

// What the settings window edits, as plain values: one field per control
// that carries a setting (named after the control), plus the three working
// colours of the extra header buttons. The window loads one of these from
// the application object when it opens, lets the user change it, and hands
// the changed copy back together with the loaded one, so that OK stores
// only what the user really changed.

// The start-page radio buttons.
enum class StartPage
{
    Today,
    Yesterday,
    Tomorrow,
    LastShown,
    First,
    Last
};

// Which button a start-page rule ("pg2006.11.30", "ze1", "bp", …) selects.
StartPage startPageOf(const QString &twp);
// The rule a button stands for. The last-shown page is "pg" alone: the
// diary window appends the date it shows when the program quits.
QString twpOf(StartPage page);

struct SettingsForm
{
    // User page.
    bool MokujiCB = false, GekkanCB = false, NenkanCB = false, CPaleCB = false, CursorCB = false;
    StartPage startPage = StartPage::Today;
    QString Onamae;
    qint32 Tangetu = 1, Tanniti = 1;
    qint32 ChiPopupMenu = 4;
    HsvColor FavoriteColorField;
    QString Nikkimei;

    // Main page: the chips of the picture of the diary window.
    HsvColor BackColorField, TextFieldColor, SelColorField, hidukefieldcolor, Wakucolor, ShioriField;
    HsvColor AClr, BClr, CClr, yajiNakaBtn, yajirusiBtn;
    bool MBtnsCheckBox = false, HelpCB = false, MBtnCheckBox = false, mekuriSiteiCB = false;
    qint32 PopupABtn = 0, PopupBBtn = 0, PopupCBtn = 0, PopupDBtn = 0, PopupYaji = 0;
    QString MekuriEF;

    friend bool operator==(const SettingsForm &, const SettingsForm &) = default;
};

// The form for the application's settings; the title field shows the diary
// window's title.
SettingsForm loadSettingsForm(const Settings &settings, const QString &diaryTitle);

// A stored colour that is pure black becomes value 0.05: pure black is what
// the colour files use for "unset".
HsvColor blackRule(const HsvColor &colour);

struct CommitOutcome
{
    QString windowTitle;                  // the diary window's title after OK
    std::optional<qint32> rangeLimitedTo; // the page-turn range was cut to the pages there are
};

// Stores into the settings every field of `now` that differs from `loaded`,
// and nothing else: an untouched OK changes no setting. Colours go through
// the black rule. The page-turn range is cut to the number of items in the
// diary folder when it is above 365 and above that number; the count is
// asked for only then. An empty title means "Diary".
CommitOutcome commitSettingsForm(const SettingsForm &now, const SettingsForm &loaded, Settings &settings,
                                 const std::function<qint32()> &diaryItemCount);

// The number a text begins with, as the diary has always read typed
// numbers: leading blanks, a sign, digits, a fraction and an exponent, up to
// the first character that does not fit ("45日" is 45); 0 when there is none.
double leadingNumber(const QString &text);

// The birthday arrows: the upper arrow lowers the selected field, the lower
// one raises it, within 1 to 12 and 1 to 31, without wrapping; then the day
// is cut to the month's length (February always allows 29).
struct BirthdayFields
{
    qint32 month = 1;
    qint32 day = 1;
    friend bool operator==(const BirthdayFields &, const BirthdayFields &) = default;
};
BirthdayFields stepBirthday(BirthdayFields fields, bool monthSelected, bool upperArrow);

// The longest leading part of a text that takes at most maxBytes bytes in
// UTF-8, cut between characters. The name and title fields hold at most
// 255 bytes, what the preferences file keeps of them.
QString cutToUtf8Bytes(const QString &text, int maxBytes);
