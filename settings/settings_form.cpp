/*
 * Converts between the application's Settings and the plain SettingsForm the window edits, and
 * provides small helpers for parsing numbers and cutting text. loadSettingsForm copies through
 * four tables of member pointers (ticks, flags, numbers, colours) plus a few fields handled one by
 * one. commitSettingsForm walks the same tables and writes a setting only where the edited field
 * differs from the loaded copy. On the way back, colours pass through blackRule, the page-turn
 * text is parsed and clamped, and the name and title are cut to 255 UTF-8 bytes.
 */
#include "settings/settings_form.h"

#include <array>

using namespace Qt::StringLiterals;

// Prefixes are tested first, so "pg" followed by anything means the last shown page; "ze1" and
// "go1" must match exactly. Anything else, such as "ze0", "ze2" or an empty rule, gives Today.
StartPage startPageOf(const QString &twp)
{
    if (twp.startsWith(u"pg"))
        return StartPage::LastShown;
    if (twp.startsWith(u"bp"))
        return StartPage::First;
    if (twp.startsWith(u"lp"))
        return StartPage::Last;
    if (twp == u"ze1")
        return StartPage::Yesterday;
    if (twp == u"go1")
        return StartPage::Tomorrow;
    return StartPage::Today;
}

// Each page maps back to a rule that startPageOf reads as the same page. A stored "pg" rule with
// its date is rewritten only when the chosen page changes, because commit writes TWP only on a
// change.
QString twpOf(StartPage page)
{
    switch (page) {
    case StartPage::Today:
        return u"ze0"_s;
    case StartPage::Yesterday:
        return u"ze1"_s;
    case StartPage::Tomorrow:
        return u"go1"_s;
    case StartPage::LastShown:
        return u"pg"_s;
    case StartPage::First:
        return u"bp"_s;
    case StartPage::Last:
        break;
    }
    // Reached by Last, and by any value outside the enumerators.
    return u"lp"_s;
}

namespace {

// Settings held as 1/0 numbers and shown as ticks: only 1 ticks.
struct TickRow
{
    // The setting is a number: only 1 loads as ticked, and commit writes back 1 or 0.
    bool SettingsForm::*field;
    qint32 Settings::*setting;
};
constexpr std::array kTickRows{
    TickRow{&SettingsForm::MokujiCB, &Settings::LMO},
    TickRow{&SettingsForm::GekkanCB, &Settings::CLO},
    TickRow{&SettingsForm::NenkanCB, &Settings::YCO},
};

struct FlagRow
{
    bool SettingsForm::*field;
    bool Settings::*setting;
    // True where the box means the opposite of the flag: ticking "show buttons" means BSimple is
    // false. Because the expression `field != inverted` is its own inverse, load and commit use
    // the same one.
    bool inverted;
};
constexpr std::array kFlagRows{
    FlagRow{&SettingsForm::CPaleCB, &Settings::CPO, false},
    FlagRow{&SettingsForm::CursorCB, &Settings::TCR, false},
    FlagRow{&SettingsForm::HelpCB, &Settings::HLP, false},
    FlagRow{&SettingsForm::MBtnCheckBox, &Settings::BSimple, true},
    FlagRow{&SettingsForm::mekuriSiteiCB, &Settings::BPMekuriSitei, false},
};

struct NumberRow
{
    qint32 SettingsForm::*field;
    qint32 Settings::*setting;
};
// Copied unchanged in both directions; no range is checked here.
constexpr std::array kNumberRows{
    NumberRow{&SettingsForm::Tangetu, &Settings::UBM},
    NumberRow{&SettingsForm::Tanniti, &Settings::UBD},
    NumberRow{&SettingsForm::ChiPopupMenu, &Settings::UBT},
    NumberRow{&SettingsForm::PopupABtn, &Settings::MBA},
    NumberRow{&SettingsForm::PopupBBtn, &Settings::MBB},
    NumberRow{&SettingsForm::PopupCBtn, &Settings::MBC},
    NumberRow{&SettingsForm::PopupDBtn, &Settings::MBD},
    NumberRow{&SettingsForm::PopupYaji, &Settings::MBY},
};

struct ColourRow
{
    HsvColor SettingsForm::*field;
    HsvColor Settings::*setting;
};
constexpr std::array kColourRows{
    ColourRow{&SettingsForm::BackColorField, &Settings::TBC},
    ColourRow{&SettingsForm::SelColorField, &Settings::DateSelColor},
    ColourRow{&SettingsForm::TextFieldColor, &Settings::TFC},
    ColourRow{&SettingsForm::hidukefieldcolor, &Settings::THC},
    ColourRow{&SettingsForm::Wakucolor, &Settings::TWC},
    ColourRow{&SettingsForm::AClr, &Settings::AbtnColor},
    ColourRow{&SettingsForm::BClr, &Settings::BBtnColor},
    ColourRow{&SettingsForm::CClr, &Settings::CBtnColor},
    ColourRow{&SettingsForm::yajiNakaBtn, &Settings::DBtnColor},
    ColourRow{&SettingsForm::yajirusiBtn, &Settings::YajiColor},
    ColourRow{&SettingsForm::FavoriteColorField, &Settings::UFC},
    ColourRow{&SettingsForm::ShioriField, &Settings::BMC},
};

const QString kDefaultTitle = u"Diary"_s;

} // namespace

// Traces: "  45日" skips two blanks and reads "45" as 45; ".5" gives 0.5; "-." and "." give 0; in
// "1e" the exponent has no digits, so only "1" is read. NFKC normalisation turns full-width digits
// into ASCII digits.
double leadingNumber(const QString &text)
{
    // Full-width digits typed with the input method read as digits.
    const QString t = text.normalized(QString::NormalizationForm_KC);
    qsizetype i = 0;
    auto digitsFrom = [&t](qsizetype at) {
        qsizetype end = at;
        while (end < t.size() && t.at(end) >= u'0' && t.at(end) <= u'9')
            ++end;
        return end;
    };
    while (i < t.size() && (t.at(i) == u' ' || t.at(i) == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    const qsizetype intEnd = digitsFrom(i);
    qsizetype end = intEnd;
    if (end < t.size() && t.at(end) == u'.')
        end = digitsFrom(end + 1);
    // No integer digits, and no digit after the point either: end stops at or before the position
    // just past the point.
    if (intEnd == i && end <= intEnd + 1)
        return 0; // no digit at all
    if (end < t.size() && (t.at(end) == u'e' || t.at(end) == u'E')) {
        qsizetype e = end + 1;
        if (e < t.size() && (t.at(e) == u'+' || t.at(e) == u'-'))
            ++e;
        const qsizetype expEnd = digitsFrom(e);
        // An "e" without digits after it is not part of the number.
        if (expEnd > e)
            end = expEnd;
    }
    bool ok = false;
    const double value = t.mid(start, end - start).toDouble(&ok);
    // If the conversion fails, the result is 0.
    return ok ? value : 0;
}

SettingsForm loadSettingsForm(const Settings &s, const QString &diaryTitle)
{
    SettingsForm f;
    for (const TickRow &row : kTickRows)
        f.*row.field = s.*row.setting == 1;
    for (const FlagRow &row : kFlagRows)
        f.*row.field = (s.*row.setting) != row.inverted;
    for (const NumberRow &row : kNumberRows)
        f.*row.field = s.*row.setting;
    for (const ColourRow &row : kColourRows)
        f.*row.field = s.*row.setting;
    f.startPage = startPageOf(s.TWP);
    // Only 1 ticks the extra-buttons box.
    f.MBtnsCheckBox = s.TWB == 1;
    f.Onamae = cutToUtf8Bytes(s.UNM, 255);
    f.Nikkimei = cutToUtf8Bytes(diaryTitle, 255);
    // Shown as text, so an untouched field compares equal to the loaded one and the range is not
    // written back.
    f.MekuriEF = QString::number(s.PMekuriRange);
    return f;
}

HsvColor blackRule(const HsvColor &colour)
{
    // Only exact black is replaced; every other colour passes through unchanged.
    return colour.isBlack() ? HsvColor{0.0, 0.0, 0.05} : colour;
}

CommitOutcome commitSettingsForm(const SettingsForm &now, const SettingsForm &loaded, Settings &s,
                                 const std::function<qint32()> &diaryItemCount)
{
    CommitOutcome outcome;
    // Each section writes only when `now` differs from `loaded`, so a setting the user did not
    // touch keeps its stored form, such as a "pg" rule with its date.
    if (now.startPage != loaded.startPage)
        s.TWP = twpOf(now.startPage);
    for (const TickRow &row : kTickRows)
        if (now.*row.field != loaded.*row.field)
            s.*row.setting = now.*row.field ? 1 : 0;
    for (const FlagRow &row : kFlagRows)
        if (now.*row.field != loaded.*row.field)
            s.*row.setting = (now.*row.field) != row.inverted;
    for (const NumberRow &row : kNumberRows)
        if (now.*row.field != loaded.*row.field)
            s.*row.setting = now.*row.field;
    for (const ColourRow &row : kColourRows)
        if (!(now.*row.field == loaded.*row.field))
            s.*row.setting = blackRule(now.*row.field);
    // The simple layout clears the extra-buttons box on screen; that says
    // nothing about the buttons, which keep their setting for the day the
    // buttons layout comes back.
    if (now.MBtnCheckBox && now.MBtnsCheckBox != loaded.MBtnsCheckBox)
        s.TWB = now.MBtnsCheckBox ? 1 : 0;
    if (now.Onamae != loaded.Onamae)
        s.UNM = cutToUtf8Bytes(now.Onamae, 255);

    // The title is cut before it is compared with the loaded one, which was cut the same way. The
    // window title is reported even when nothing changed, with an empty title shown as "Diary".
    const QString title = cutToUtf8Bytes(now.Nikkimei, 255);
    if (title != loaded.Nikkimei)
        s.TTL = title.isEmpty() ? kDefaultTitle : title;
    outcome.windowTitle = title.isEmpty() ? kDefaultTitle : title;

    if (now.MekuriEF != loaded.MekuriEF) {
        const double typed = leadingNumber(now.MekuriEF);
        // Clamped to the qint32 range before the cast, so a huge or negative typed number converts
        // without overflow; negative values are stored as they are.
        qint32 range = static_cast<qint32>(qBound(-2147483648.0, typed, 2147483647.0));
        // Example: typed "1000" with 400 items gives range 400, and rangeLimitedTo is 400. Typed
        // "200" never asks for the count. Without a callback, the range is kept.
        if (range > 365) {
            const qint32 items = diaryItemCount ? diaryItemCount() : range;
            if (range > items) {
                range = items;
                outcome.rangeLimitedTo = items;
            }
        }
        s.PMekuriRange = range;
    }
    return outcome;
}

BirthdayFields stepBirthday(BirthdayFields f, bool monthSelected, bool upperArrow)
{
    // The arrows move only the selected field and stop at 1 or at the top without wrapping; the
    // day is then cut to the month's length.
    qint32 &value = monthSelected ? f.month : f.day;
    const qint32 top = monthSelected ? 12 : 31;
    if (upperArrow && value > 1)
        --value;
    else if (!upperArrow && value < top)
        ++value;
    // Example: month 3, day 31, month selected, upper arrow: the month becomes 2 and the day is
    // cut to 29.
    if (f.month == 2 && f.day > 29)
        f.day = 29;
    if ((f.month == 4 || f.month == 6 || f.month == 9 || f.month == 11) && f.day > 30)
        f.day = 30;
    return f;
}

QString cutToUtf8Bytes(const QString &text, int maxBytes)
{
    QString part = text;
    // Each pass encodes the whole text again and drops one character from the end; a surrogate
    // pair is dropped as a whole, so the result never ends in half a pair.
    while (part.toUtf8().size() > maxBytes) {
        int cut = 1;
        if (part.size() >= 2 && part.back().isLowSurrogate() && part.at(part.size() - 2).isHighSurrogate())
            cut = 2;
        part.chop(cut);
    }
    return part;
}
