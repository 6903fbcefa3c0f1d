/*
 * Builds the main settings page from a static table of rows: a small picture of the diary window
 * made of rectangles, labels and lines, plus combo boxes, check boxes and an edit field. It then
 * ties the colour chips and the check boxes to the SettingsForm it holds by reference. Clicking a
 * chip runs pickChip, which writes the picked colour into the form through a member pointer and
 * repaints every element of that chip. load copies the form into the controls and must set the
 * extra-buttons box before ZenBtnOnOff runs; store copies the controls back, while colours reach
 * the form as soon as they are picked.
 */
#include "settings/main_page.h"

#include "diary/diary_shapes.h"
#include "platform/qcolor_bridge.h"
#include "settings/colour_picker.h"
#include "settings/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kPage = 0xFFF4BF, kOrange = 0xFF8C19, kBrown = 0x3F1500, kBlack = 0x000000;
constexpr auto H = Face::Hiragino, O = Face::Osaka;
constexpr auto L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
constexpr auto Check = SetupKind::Check, Popup = SetupKind::Popup;
constexpr const char16_t *kActions =
    u"月カレンダー\n年カレンダー\nもくじ（標準）\nもくじ（階層）\n検索\n次を検索\n今日のページ";

// A colour chip drawn as a filled area: clickable, with a border of width 1 and no hover text.
constexpr ControlRow chipRect(const char16_t *name, int index, int x, int y, int w, int h)
{
    return rectRow(name, index, x, y, w, h, kOrange, 1, kBrown, u"", RowClickable);
}
// A colour chip drawn as a bold glyph 16 pixels high; paintChip recolours the glyph's text, so the
// glyph itself shows the colour.
constexpr ControlRow chipLabel(const char16_t *name, int index, int x, int y, int w, const char16_t *text,
                               const char16_t *help, int size, Qt::Alignment align, QRgb colour)
{
    return labelRow(name, index, x, y, w, 16, text, help, O, size, RowBold, align, colour);
}

const std::array kRows{
    rectRow(u"Rectangle1", 2, 10, 24, 383, 274, kPage, 1, kOrange),
    chipRect(u"BackColorField", -1, 30, 39, 332, 243),
    chipLabel(u"yajiNakaBtn", -1, 280, 53, 14, u"■", u"←と→とにはさまれたボタン■の色を選択します。", 12, C,
              0xFF0000),
    chipLabel(u"migiBtn", -1, 240, 53, 14, u"■",
              u"メインウインドウに三つ並んだボタンの右ボタンの色を選択します。", 12, C, 0x00007F),
    chipLabel(u"hidariBtn", -1, 202, 53, 14, u"■",
              u"メインウインドウに三つ並んだボタンの左ボタンの色を選択します。", 12, C, 0x722600),
    chipLabel(u"yajirusiBtn", 0, 258, 53, 20, u"←", u"矢印ボタンの色を選択します。", 18, R, 0xFF150F),
    chipRect(u"ShioriField", -1, 339, 48, 14, 14),
    chipRect(u"hidukefieldcolor", 0, 60, 53, 22, 14),
    chipRect(u"Wakucolor", -1, 60, 77, 275, 191),
    chipRect(u"TextFieldColor", -1, 64, 81, 267, 183),
    chipLabel(u"nakaBtn", -1, 221, 53, 14, u"■",
              u"メインウインドウに三つ並んだボタンの真ん中ボタンの色を選択します。", 12, C, 0x0E05FF),
    chipLabel(u"yajirusiBtn", 1, 295, 53, 20, u"→", u"矢印ボタンの色を選択します。", 18, R, 0xFF150F),
    chipRect(u"SelColorField", -1, 113, 53, 18, 14),
    buttonRow(
        Popup, u"PopupDBtn", 286, 136, 101, 18, kActions,
        u"矢印（←）と矢印（→）とにはさまれたボタン（■）をクリックしたときに開くウインドウを選択します。", O,
        10),
    buttonRow(Popup, u"PopupYaji", 221, 187, 101, 18,
              u"日記のある頁\n-\n日単位で移動\n週単位で移動\n月単位で移動\n年単位で移動",
              u"日付部分がどこも選択されていない状態で矢印をクリックしたときに開くページを選択します。", O,
              10),
    buttonRow(Popup, u"PopupABtn", 77, 157, 101, 18, kActions,
              u"左のボタンをクリックしたときに開くウインドウを選択します。", O, 10),
    buttonRow(Popup, u"PopupBBtn", 77, 187, 101, 18, kActions,
              u"真ん中のボタンをクリックしたときに開くウインドウを選択します。", O, 10),
    buttonRow(Popup, u"PopupCBtn", 77, 217, 101, 18, kActions,
              u"右のボタンをクリックしたときに開くウインドウを選択します。", O, 10),
    buttonRow(Check, u"MBtnsCheckBox", 77, 129, 101, 19, u"さらにボタンを３つ",
              u"メインウインドウにボタン三つ（LCR）を表示します。", O, 10),
    buttonRow(Check, u"HelpCB", 70, 88, 91, 19, u"ヘルプ表示",
              u"メインウインドウのボタンヘルプを表示します。", O, 10),
    chipRect(u"hidukefieldcolor", 1, 89, 53, 18, 14),
    chipRect(u"hidukefieldcolor", 2, 138, 53, 22, 14),
    lineRow(u"Lines", 0, 179, 168, 207, 68, 1, kBlack),
    lineRow(u"Lines", 1, 176, 198, 228, 65, 1, kBlack),
    lineRow(u"Lines", 2, 178, 229, 247, 67, 1, kBlack),
    lineRow(u"Lines", 3, 266, 67, 238, 187, 1, kBlack),
    lineRow(u"Lines", 4, 286, 67, 304, 133, 1, kBlack),
    lineRow(u"Lines", 5, 306, 68, 246, 187, 1, kBlack),
    buttonRow(Check, u"MBtnCheckBox", 70, 109, 101, 19, u"ボタンを表示",
              u"メインウインドウにボタンを表示します。", O, 10),
    labelRow(u"DateSt", -1, 230, 48, 100, 29, u"No.          256      \rDate.  2007.6.10", u"", O, 10,
             RowUnderline | RowHidden | RowMultiLine, R, kBlack),
    buttonRow(SetupKind::Edit, u"MekuriEF", 241, 214, 43, 22, u"", u"", H, 10, RowDisabled | RowFramed),
    labelRow(u"MekuriSt", -1, 293, 218, 91, 20, u"日分", u"", H, 10, 0, L, kBlack),
    buttonRow(Check, u"mekuriSiteiCB", 92, 216, 143, 19, u"ページめくり幅指定　最大", u"", H, 10),
};

using Chip = MainPage::Chip;
// The element count must match the indices created in kRows: 3 for the hidukefieldcolor rectangles
// and 2 for the two yajirusiBtn arrows, while 0 means one control found by name alone. The lambdas
// in the constructor capture `&chip`, which refers into this array of static storage, so it stays
// valid for the page's whole life.
const std::array kChips{
    Chip{u"BackColorField", 0, &SettingsForm::BackColorField, u"ウインドウ背景色..."},
    Chip{u"TextFieldColor", 0, &SettingsForm::TextFieldColor, u"日記本文の背景色を選んでください..."},
    Chip{u"Wakucolor", 0, &SettingsForm::Wakucolor, u"本文枠線の色を選んでください..."},
    Chip{u"hidukefieldcolor", 3, &SettingsForm::hidukefieldcolor, u"日付部分の背景色を選んでください..."},
    Chip{u"SelColorField", 0, &SettingsForm::SelColorField, u"選択された時のフィールドの色..."},
    Chip{u"ShioriField", 0, &SettingsForm::ShioriField, u"しおりの色を選んでください..."},
    Chip{u"hidariBtn", 0, &SettingsForm::AClr, u"左のボタンの色を選んでください..."},
    Chip{u"nakaBtn", 0, &SettingsForm::BClr, u"真ん中のボタンの色を選んでください..."},
    Chip{u"migiBtn", 0, &SettingsForm::CClr, u"右ボタンの色を選んでください..."},
    Chip{u"yajiNakaBtn", 0, &SettingsForm::yajiNakaBtn, u"矢印にはさまれた■ボタンの色を選択してください..."},
    Chip{u"yajirusiBtn", 2, &SettingsForm::yajirusiBtn, u"矢印←→ボタンの色を選択してください..."},
};

// The three extra header-button chips are recognised by the form field they edit, not by their
// name; MBtnOnOff greys them and load leaves their painting to MBtnOnOff.
bool isExtraButton(const Chip &chip)
{
    return chip.colour == &SettingsForm::AClr || chip.colour == &SettingsForm::BClr ||
           chip.colour == &SettingsForm::CClr;
}

// What the simple layout hides and the buttons layout shows; the range
// controls go the other way.
struct LayoutMember
{
    const char16_t *name;
    int index;
    // True for a control shown only in the buttons layout, false for one shown only in the simple
    // layout.
    bool buttonsLayout;
};
// Every entry must name a control and index that kRows creates, because ZenBtnOnOff calls
// setVisible directly on each lookup.
const std::array kLayoutMembers{
    LayoutMember{u"hidukefieldcolor", 0, true},
    LayoutMember{u"hidukefieldcolor", 1, true},
    LayoutMember{u"hidukefieldcolor", 2, true},
    LayoutMember{u"SelColorField", -1, true},
    LayoutMember{u"hidariBtn", -1, true},
    LayoutMember{u"nakaBtn", -1, true},
    LayoutMember{u"migiBtn", -1, true},
    LayoutMember{u"yajirusiBtn", 0, true},
    LayoutMember{u"yajirusiBtn", 1, true},
    LayoutMember{u"yajiNakaBtn", -1, true},
    LayoutMember{u"PopupABtn", -1, true},
    LayoutMember{u"PopupBBtn", -1, true},
    LayoutMember{u"PopupCBtn", -1, true},
    LayoutMember{u"PopupDBtn", -1, true},
    LayoutMember{u"PopupYaji", -1, true},
    LayoutMember{u"DateSt", -1, false},
    LayoutMember{u"MekuriEF", -1, false},
    LayoutMember{u"MekuriSt", -1, false},
    LayoutMember{u"mekuriSiteiCB", -1, false},
    LayoutMember{u"Lines", 0, true},
    LayoutMember{u"Lines", 1, true},
    LayoutMember{u"Lines", 2, true},
    LayoutMember{u"Lines", 3, true},
    LayoutMember{u"Lines", 4, true},
    LayoutMember{u"Lines", 5, true},
};

} // namespace

// The names passed to get must match kRows, and the requested types must match each row's
// SetupKind.
MainPage::MainPage(SettingsForm &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    controls.build(this, kRows);
    MBtnsCheckBox = controls.get<QCheckBox>(u"MBtnsCheckBox");
    MBtnCheckBox = controls.get<QCheckBox>(u"MBtnCheckBox");
    HelpCB = controls.get<QCheckBox>(u"HelpCB");
    mekuriSiteiCB = controls.get<QCheckBox>(u"mekuriSiteiCB");
    PopupABtn = controls.get<QComboBox>(u"PopupABtn");
    PopupBBtn = controls.get<QComboBox>(u"PopupBBtn");
    PopupCBtn = controls.get<QComboBox>(u"PopupCBtn");
    PopupDBtn = controls.get<QComboBox>(u"PopupDBtn");
    PopupYaji = controls.get<QComboBox>(u"PopupYaji");
    MekuriEF = controls.get<QLineEdit>(u"MekuriEF");

    // Every element of a chip, whether rectangle or label, forwards its press to the same chip.
    // Clicking either arrow, or any of the three date-field segments, therefore edits one shared
    // colour.
    for (const Chip &chip : kChips)
        for (QWidget *w : elementsOf(chip)) {
            if (auto *rect = qobject_cast<ChipRect *>(w))
                connect(rect, &ChipRect::pressed, this, [this, &chip] { pickChip(chip); });
            else if (auto *label = qobject_cast<StaticText *>(w))
                connect(label, &StaticText::pressed, this, [this, &chip] { pickChip(chip); });
        }
    // These handlers read the boxes' state themselves, so load can also call them directly;
    // toggled does not fire when setChecked leaves a value unchanged.
    connect(MBtnsCheckBox, &QCheckBox::toggled, this, &MainPage::MBtnOnOff);
    connect(MBtnCheckBox, &QCheckBox::toggled, this, &MainPage::ZenBtnOnOff);
    connect(mekuriSiteiCB, &QCheckBox::toggled, this, &MainPage::mekuriSiteiCB_Action);
}

// For elements 0 the list holds the single control found by name. For n it holds indices 0 … n-1;
// hidukefieldcolor with 3 yields three rectangles.
QList<QWidget *> MainPage::elementsOf(const Chip &chip) const
{
    QList<QWidget *> list;
    if (chip.elements == 0)
        list << controls.find(QStringView(chip.name));
    for (int i = 0; i < chip.elements; ++i)
        list << controls.find(QStringView(chip.name), i);
    return list;
}

// Labels take the colour as their text colour and filled rectangles take it as their fill; any
// other widget in the list is left as it is.
void MainPage::paintChip(const Chip &chip, const HsvColor &colour)
{
    const QColor shown = toQColor(colour);
    for (QWidget *w : elementsOf(chip)) {
        if (auto *label = qobject_cast<StaticText *>(w)) {
            label->setTextColor(shown);
        } else if (auto *rect = qobject_cast<FilledRect *>(w)) {
            rect->setFill(shown);
            // The check-mark chip is one solid square.
            if (chip.colour == &SettingsForm::ShioriField)
                rect->setBorder(rect->borderWidth(), shown);
        }
    }
}

// The grey test looks only at the first label's text colour. A chip that MBtnOnOff has greyed
// therefore opens the picker on grey, not on the working colour the form still keeps.
HsvColor MainPage::shownColour(const Chip &chip) const
{
    // A greyed extra-button chip offers the grey it shows.
    if (isExtraButton(chip) && !MBtnsCheckBox->isChecked() &&
        controls.get<StaticText>(QStringView(chip.name))->palette().color(QPalette::WindowText) ==
            toQColor(kGrey))
        return kGrey;
    return m_form.*chip.colour;
}

void MainPage::pickChip(const Chip &chip)
{
    // When nothing is picked, neither the form nor the chip changes.
    const auto picked = pickColour(shownColour(chip), QString::fromUtf16(chip.prompt), window());
    if (!picked)
        return;
    // The form is updated at once through the member pointer, so store has no colour to copy. A
    // greyed chip that gets a pick keeps the picked colour as its working colour.
    m_form.*chip.colour = *picked;
    paintChip(chip, *picked);
}

// With the box off, the chips show kGrey while the form keeps their colours, so ticking the box
// again restores them; the three button menus are enabled or disabled to match.
void MainPage::MBtnOnOff()
{
    const bool on = MBtnsCheckBox->isChecked();
    for (const Chip &chip : kChips)
        if (isExtraButton(chip))
            paintChip(chip, on ? m_form.*chip.colour : kGrey);
    for (QComboBox *popup : {PopupABtn, PopupBBtn, PopupCBtn})
        popup->setEnabled(on);
}

// Example: the extra buttons are ticked and the user unticks "show buttons". True is saved, and
// the extra box is disabled and cleared, which greys the chips through toggled. Ticking "show
// buttons" again re-enables the box and sets it back to true.
void MainPage::ZenBtnOnOff()
{
    const bool buttons = MBtnCheckBox->isChecked();
    // The simple layout clears the extra-buttons box only on screen; back in
    // the buttons layout the box shows the user's choice again, so a trip
    // through the simple layout does not switch the three buttons off.
    const bool wasInButtonsLayout = MBtnsCheckBox->isEnabled();
    if (!buttons && wasInButtonsLayout)
        m_extraButtonsBeforeSimple = MBtnsCheckBox->isChecked();
    MBtnsCheckBox->setEnabled(buttons);
    if (!buttons)
        MBtnsCheckBox->setChecked(false);
    else if (!wasInButtonsLayout)
        MBtnsCheckBox->setChecked(m_extraButtonsBeforeSimple);
    // Each member is shown only when its flag equals the box's state, so the two groups always
    // appear in turn.
    for (const LayoutMember &m : kLayoutMembers)
        controls.find(QStringView(m.name), m.index)->setVisible(m.buttonsLayout == buttons);
}

// Only the field's enabled state follows the box; its text is kept either way.
void MainPage::mekuriSiteiCB_Action()
{
    MekuriEF->setEnabled(mekuriSiteiCB->isChecked());
}

// The menu is rebuilt with a row at 0, a separator at 1 and a row at 2, so a stored step is the
// row index itself. Any step other than 0 or 2, for example 3, leaves no selection, and store then
// keeps the form's PopupYaji unchanged because currentIndex is -1.
void MainPage::PopupYaji_Open(qint32 step)
{
    PopupYaji->clear();
    PopupYaji->addItem(u"日記のある頁"_s);
    PopupYaji->insertSeparator(1);
    PopupYaji->addItem(u"日単位で移動"_s);
    // Steps the menu has no row for show no row and stay as they are.
    PopupYaji->setCurrentIndex(step == 0 || step == 2 ? step : -1);
}

void MainPage::load()
{
    PopupYaji_Open(m_form.PopupYaji);
    // The extra-button chips are skipped here because MBtnOnOff paints them, in colour or in grey.
    for (const Chip &chip : kChips)
        if (!isExtraButton(chip))
            paintChip(chip, m_form.*chip.colour);
    MBtnsCheckBox->setChecked(m_form.MBtnsCheckBox);
    HelpCB->setChecked(m_form.HelpCB);
    const std::array popups{std::pair{PopupABtn, m_form.PopupABtn}, std::pair{PopupBBtn, m_form.PopupBBtn},
                            std::pair{PopupCBtn, m_form.PopupCBtn}, std::pair{PopupDBtn, m_form.PopupDBtn}};
    for (const auto &[popup, value] : popups)
        popup->setCurrentIndex(value >= 0 && value < popup->count() ? value : -1);
    // Called directly because setChecked above does not emit toggled when the value is unchanged.
    MBtnOnOff();
    // Must follow setting MBtnsCheckBox, since ZenBtnOnOff saves that box's state when it enters
    // the simple layout.
    MBtnCheckBox->setChecked(m_form.MBtnCheckBox);
    // The controls are made in neither layout, so the layout is set even
    // when the box keeps its first value.
    ZenBtnOnOff();
    MekuriEF->setText(m_form.MekuriEF);
    mekuriSiteiCB->setChecked(m_form.mekuriSiteiCB);
    // Called directly for the same reason as MBtnOnOff above.
    mekuriSiteiCB_Action();
}

// Colours are not copied here: pickChip has already written them into the form.
void MainPage::store() const
{
    m_form.MBtnsCheckBox = MBtnsCheckBox->isChecked();
    m_form.HelpCB = HelpCB->isChecked();
    m_form.MBtnCheckBox = MBtnCheckBox->isChecked();
    m_form.mekuriSiteiCB = mekuriSiteiCB->isChecked();
    const std::array popups{
        std::pair{PopupABtn, &SettingsForm::PopupABtn}, std::pair{PopupBBtn, &SettingsForm::PopupBBtn},
        std::pair{PopupCBtn, &SettingsForm::PopupCBtn}, std::pair{PopupDBtn, &SettingsForm::PopupDBtn},
        std::pair{PopupYaji, &SettingsForm::PopupYaji}};
    // A menu with no selection keeps the form's value, so a stored step that the menu cannot show
    // is committed as unchanged.
    for (const auto &[popup, field] : popups)
        if (popup->currentIndex() >= 0)
            m_form.*field = popup->currentIndex();
    // The raw text is kept; commitSettingsForm parses it with leadingNumber, and only when it
    // differs from the loaded text.
    m_form.MekuriEF = MekuriEF->text();
}
