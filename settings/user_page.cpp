/*
 * Builds the user settings page from the row table and binds its controls to the window's shared
 * SettingsForm. The constructor creates every control with controls.build, fetches the ones it
 * needs by name, and groups the six start-page radio buttons under their StartPage values. load()
 * copies the form into the controls and store() copies them back. The birthday arrows and the
 * colour picker write to the form at once. The password button's caption follows whether the pass
 * file exists in the data folder, not anything in the form.
 */
#include "settings/user_page.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "holidays/layout_controls.h"
#include "holidays/little_arrows.h"
#include "maintenance/pass_file.h"
#include "maintenance/pass_prompt.h"
#include "maintenance/pass_set_dialog.h"
#include "maintenance/pass_toggle.h"
#include "platform/beep.h"
#include "platform/qcolor_bridge.h"
#include "settings/colour_picker.h"
#include "settings/settings_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kPage = 0xFFF4BF, kOrange = 0xFF8C19, kBrown = 0x3F1500, kRule = 0xFFD072, kAmber = 0xFFA900;
constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr auto H = Face::Hiragino, O = Face::Osaka, G = Face::Geneva;
constexpr auto L = Qt::AlignLeft, C = Qt::AlignHCenter;
constexpr auto Radio = SetupKind::Radio, Check = SetupKind::Check;

// Each row places one control by name with its geometry, caption, help text and font. The number
// after some names tells apart rows that share a name: get(u"TanRect", 0) and get(u"TanRect", 1)
// reach the two birthday boxes. Renaming a row breaks the lookups in the constructor.
const std::array kRows{
    rectRow(u"Rectangle1", 1, 10, 24, 383, 266, kPage, 1, kOrange),
    buttonRow(Radio, u"TojituRBtn", 273, 156, 48, 18, u"今日", u"今日のページを開きます。", H, 10),
    buttonRow(Radio, u"PageRBtn", 212, 178, 168, 18, u"前回終了時に開いていたページ",
              u"前回終了時に開いていたページを開きます。", H, 10),
    buttonRow(Check, u"CheckBox1", 210, 58, 58, 20, u"日記帳", u"日記帳ウインドウは必ず開きます。", H, 10,
              RowDisabled | RowChecked),
    buttonRow(Check, u"MokujiCB", 210, 79, 59, 20, u"もくじ", u"起動時にもくじも開きます。", H, 10),
    buttonRow(Check, u"GekkanCB", 273, 58, 48, 20, u"月間", u"起動時に月カレンダーも開きます。", H, 10),
    buttonRow(Check, u"NenkanCB", 328, 58, 48, 20, u"年間", u"起動時に年カレンダーも開きます。", H, 10),
    labelRow(u"StaticText1", 10, 210, 38, 129, 21, u"起動時に開くウインドウ...", u"", H, 10, 0, L, kBrown),
    buttonRow(Check, u"CPaleCB", 273, 79, 95, 20, u"カラーパレット", u"起動時にカラーパレットも開きます。", H,
              10),
    buttonRow(Check, u"CursorCB", 212, 251, 116, 23, u"カーソルを冒頭に...",
              u"ページを開いたときにカーソルが冒頭部分にくるようにします。", H, 10),
    labelRow(u"StaticText1", 11, 212, 130, 129, 21, u"起動時に開くページ...", u"", H, 10, 0, L, kBrown),
    lineRow(u"Line1", 4, 205, 116, 367, 116, 2, kRule),
    buttonRow(Radio, u"hajimeRBtn", 212, 200, 155, 18, u"最初のページ",
              u"日記の書いてある最初のページを開きます。", H, 10),
    buttonRow(Radio, u"OwariRbtn", 212, 222, 155, 18, u"最後のページ",
              u"日記の書いてある最後のページを開きます。", H, 10),
    buttonRow(SetupKind::Edit, u"Onamae", 34, 53, 142, 14, u"", u"あなたのお名前を入力してください。", O, 10),
    labelRow(u"StaticText1", 1, 31, 40, 39, 16, u"なまえ", u"", H, 10, 0, L, kBrown),
    labelRow(u"StaticText1", 2, 31, 76, 39, 16, u"誕生日", u"", H, 10, 0, L, kBrown),
    buttonRow(SetupKind::Popup, u"ChiPopupMenu", 33, 131, 54, 12, u" Ａ\n Ｂ\n Ｏ\nＡＢ\n不明",
              u"血液型を選んでください。", O, 10),
    labelRow(u"StaticText1", 5, 94, 136, 18, 16, u"型", u"", H, 10, 0, L, kBrown),
    labelRow(u"StaticText1", 3, 116, 94, 18, 16, u"日", u"", H, 10, 0, C, kBrown),
    labelRow(u"StaticText1", 4, 64, 94, 18, 16, u"月", u"", H, 10, 0, C, kBrown),
    rectRow(u"FavoriteColorField", -1, 141, 132, 26, 18, kOrange, 1, kBrown),
    labelRow(u"StaticText1", 8, 34, 159, 68, 16, u"日記のタイトル", u"", H, 10, 0, L, kBrown),
    buttonRow(SetupKind::Edit, u"Nikkimei", 32, 176, 143, 14, u"", u"日記のタイトルを入れてください。", O,
              10),
    labelRow(u"StaticText1", 7, 31, 114, 39, 16, u"血液型", u"", H, 10, 0, L, kBrown),
    rectRow(u"Rectangle2", -1, 35, 213, 141, 21, kOrange, 2, kAmber,
            u"起動時パスワードを設定（解除）します。"),
    labelRow(u"PasswordBtn", -1, 35, 216, 141, 22, u"パスワード設定", u"", H, 11, 0, C, kWhite),
    buttonRow(SetupKind::Arrows, u"TanUpAndDown", 142, 87, 13, 23, u"",
              u"あなたのお誕生日を入力してください。", Face::None, 0),
    labelRow(u"StaticText1", 6, 128, 118, 39, 16, u"好きな...", u"", H, 10, 0, L, kBrown),
    labelRow(u"favoriteColorBtn", -1, 142, 133, 24, 15, u"", u"好きな色を選んでください。", G, 10, RowBold, C,
             kWhite),
    rectRow(u"TanRect", 0, 31, 89, 33, 17, kWhite, 1, kBrown),
    rectRow(u"TanRect", 1, 85, 89, 33, 17, kWhite, 1, kBrown),
    labelRow(u"Tangetu", -1, 33, 91, 29, 13, u"", u"", O, 10, 0, C, kBrown),
    labelRow(u"Tanniti", -1, 87, 91, 27, 13, u"", u"", O, 10, 0, C, kBrown),
    lineRow(u"Line1", 3, 195, 42, 195, 274, 2, kRule),
    buttonRow(Radio, u"kinouBtn", 212, 156, 48, 18, u"昨日", u"昨日のページを開きます。", H, 10),
    buttonRow(Radio, u"asitaBtn", 334, 156, 48, 18, u"明日", u"明日のページを開きます。", H, 10),
};

// The id each radio button gets in startPageGroup is its StartPage value, so checkedId() converts
// straight back to the form's startPage.
struct StartPageButton
{
    const char16_t *name;
    StartPage page;
};
constexpr std::array kStartPageButtons{
    StartPageButton{u"TojituRBtn", StartPage::Today},  StartPageButton{u"kinouBtn", StartPage::Yesterday},
    StartPageButton{u"asitaBtn", StartPage::Tomorrow}, StartPageButton{u"PageRBtn", StartPage::LastShown},
    StartPageButton{u"hajimeRBtn", StartPage::First},  StartPageButton{u"OwariRbtn", StartPage::Last},
};

// PassCheck shows the first caption when no pass file exists and the second when one does.
const QString kSetCaption = u"パスワード設定"_s;
const QString kRemoveCaption = u"パスワード解除"_s;

} // namespace

// The pointers below are valid only after controls.build has run, because get() finds the controls
// by the names in kRows.
UserPage::UserPage(SettingsForm &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    controls.build(this, kRows);
    MokujiCB = controls.get<QCheckBox>(u"MokujiCB");
    GekkanCB = controls.get<QCheckBox>(u"GekkanCB");
    NenkanCB = controls.get<QCheckBox>(u"NenkanCB");
    CPaleCB = controls.get<QCheckBox>(u"CPaleCB");
    CursorCB = controls.get<QCheckBox>(u"CursorCB");
    Onamae = controls.get<QLineEdit>(u"Onamae");
    Nikkimei = controls.get<QLineEdit>(u"Nikkimei");
    Tangetu = controls.get<StaticText>(u"Tangetu");
    Tanniti = controls.get<StaticText>(u"Tanniti");
    favoriteColorBtn = controls.get<StaticText>(u"favoriteColorBtn");
    PasswordBtn = controls.get<StaticText>(u"PasswordBtn");
    FavoriteColorField = controls.get<FilledRect>(u"FavoriteColorField");
    ChiPopupMenu = controls.get<QComboBox>(u"ChiPopupMenu");
    TanUpAndDown = controls.get<LittleArrows>(u"TanUpAndDown");

    // Each radio button's group id is its StartPage value. checkedId() is -1 while no button is
    // checked, and store() keeps the old value in that case.
    startPageGroup = new QButtonGroup(this);
    for (const StartPageButton &b : kStartPageButtons) {
        auto *radio = controls.get<QRadioButton>(QStringView(b.name));
        radio->setAutoExclusive(true);
        startPageGroup->addButton(radio, static_cast<int>(b.page));
    }
    // The limit counts UTF-8 bytes, not characters. A kana takes three bytes, so 85 kana fill the
    // 255-byte limit.
    limitUtf8Bytes(Onamae, 255);
    limitUtf8Bytes(Nikkimei, 255);

    // Pressing the month or day number chooses the field that the arrows step.
    connect(Tangetu, &StaticText::pressed, this, [this] { selectBirthdayField(true); });
    connect(Tanniti, &StaticText::pressed, this, [this] { selectBirthdayField(false); });
    connect(TanUpAndDown, &LittleArrows::up, this, &UserPage::TanUpAndDown_Up);
    connect(TanUpAndDown, &LittleArrows::down, this, &UserPage::TanUpAndDown_Down);
    connect(favoriteColorBtn, &StaticText::pressed, this, &UserPage::favoriteColorBtn_MouseDown);
    connect(PasswordBtn, &StaticText::pressed, this, &UserPage::PasswordBtn_MouseDown);
}

// The form's startPage must be one of the six values in kStartPageButtons, because button() looks
// up the radio by that id.
void UserPage::load()
{
    MokujiCB->setChecked(m_form.MokujiCB);
    GekkanCB->setChecked(m_form.GekkanCB);
    NenkanCB->setChecked(m_form.NenkanCB);
    CPaleCB->setChecked(m_form.CPaleCB);
    startPageGroup->button(static_cast<int>(m_form.startPage))->setChecked(true);
    CursorCB->setChecked(m_form.CursorCB);
    // The caption comes from the pass file on disk, not from the form.
    PassCheck();
    Onamae->setText(m_form.Onamae);
    showBirthday();
    // An index the menu has no row for is shown as no selection (-1). For example, a stored 7
    // shows as -1, and store() then leaves the 7 in the form.
    ChiPopupMenu->setCurrentIndex(
        m_form.ChiPopupMenu >= 0 && m_form.ChiPopupMenu < ChiPopupMenu->count() ? m_form.ChiPopupMenu : -1);
    FavoriteColorField->setFill(toQColor(m_form.FavoriteColorField));
    Nikkimei->setText(m_form.Nikkimei);
    // Each load starts with the month selected for the arrows.
    selectBirthdayField(true);
}

// This writes through the m_form reference even though the method is const. The birthday and the
// colour are not read back here, because the arrows and the picker already wrote them to the form.
void UserPage::store() const
{
    m_form.MokujiCB = MokujiCB->isChecked();
    m_form.GekkanCB = GekkanCB->isChecked();
    m_form.NenkanCB = NenkanCB->isChecked();
    m_form.CPaleCB = CPaleCB->isChecked();
    m_form.CursorCB = CursorCB->isChecked();
    if (startPageGroup->checkedId() >= 0)
        m_form.startPage = static_cast<StartPage>(startPageGroup->checkedId());
    m_form.Onamae = Onamae->text();
    m_form.Nikkimei = Nikkimei->text();
    // A blood type the menu has no row for stays as it was.
    if (ChiPopupMenu->currentIndex() >= 0)
        m_form.ChiPopupMenu = ChiPopupMenu->currentIndex();
}

// The selected field's box gets the 2-pixel border and the other box gets 1 pixel, so exactly one
// box looks thicker.
void UserPage::selectBirthdayField(bool month)
{
    TanDotchi = month;
    setBorderWidth(controls.get<FilledRect>(u"TanRect", 0), month ? 2 : 1);
    setBorderWidth(controls.get<FilledRect>(u"TanRect", 1), month ? 1 : 2);
}

void UserPage::showBirthday()
{
    // The numbers are shown as plain integers without padding, for example "3" and "14".
    Tangetu->setText(QString::number(m_form.Tangetu));
    Tanniti->setText(QString::number(m_form.Tanniti));
}

// stepBirthday gets both fields and returns both, so the month and the day are stored together
// even though only the field chosen by TanDotchi is stepped.
void UserPage::TanUpAndDown_Up()
{
    const BirthdayFields f = stepBirthday({m_form.Tangetu, m_form.Tanniti}, TanDotchi, true);
    m_form.Tangetu = f.month;
    m_form.Tanniti = f.day;
    showBirthday();
}

void UserPage::TanUpAndDown_Down()
{
    const BirthdayFields f = stepBirthday({m_form.Tangetu, m_form.Tanniti}, TanDotchi, false);
    m_form.Tangetu = f.month;
    m_form.Tanniti = f.day;
    showBirthday();
}

// A cancelled picker returns nothing and leaves both the form and the swatch unchanged.
bool UserPage::favoriteColorBtn_MouseDown()
{
    if (const auto picked = pickColour(m_form.FavoriteColorField, u"お好きな色は..."_s, window())) {
        m_form.FavoriteColorField = *picked;
        FavoriteColorField->setFill(toQColor(*picked));
    }
    return true;
}

void UserPage::PassCheck()
{
    PasswordBtn->setText(PassFile::exists(app()->GetDataFolder()) ? kRemoveCaption : kSetCaption);
}

bool UserPage::PasswordBtn_MouseDown()
{
    // If a dialog is shown, the caption is refreshed when it finishes or is destroyed. Calling
    // PassCheck twice does no harm, since it only re-reads the file. With no dialog shown, the
    // caption is refreshed at once.
    if (PassSet *dialog = togglePasswordLock()) {
        // Whatever the dialog did, the caption says whether the lock is on.
        connect(dialog, &QDialog::finished, this, &UserPage::PassCheck);
        connect(dialog, &QObject::destroyed, this, &UserPage::PassCheck);
        return true;
    }
    PassCheck();
    return true;
}
