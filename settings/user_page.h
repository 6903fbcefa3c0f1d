#pragma once

#include "settings/layout_rows.h"

#include <QWidget>

class LittleArrows;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct SettingsForm;

// The user page, "ユーザ／起動時": name, birthday, blood type, favourite
// colour, diary title and the password button on the left; the windows and
// the page opened at start and the caret option on the right. It edits the
// window's form: colours and birthday at once, the other controls when
// store() reads them back.
class UserPage : public QWidget
{
    Q_OBJECT
public:
    UserPage(SettingsForm &form, QWidget *parent);

    void load();
    void store() const;

    // The birthday arrows step the month (true) or the day.
    bool TanDotchi = true;
    void selectBirthdayField(bool month);
    void TanUpAndDown_Up();
    void TanUpAndDown_Down();
    bool favoriteColorBtn_MouseDown();
    bool PasswordBtn_MouseDown();
    // The button's caption from the lock file.
    void PassCheck();

    ControlSet controls;
    QCheckBox *MokujiCB, *GekkanCB, *NenkanCB, *CPaleCB, *CursorCB;
    QButtonGroup *startPageGroup;
    QLineEdit *Onamae, *Nikkimei;
    StaticText *Tangetu, *Tanniti, *favoriteColorBtn, *PasswordBtn;
    FilledRect *FavoriteColorField;
    QComboBox *ChiPopupMenu;
    LittleArrows *TanUpAndDown;

private:
    void showBirthday();

    SettingsForm &m_form;
};
