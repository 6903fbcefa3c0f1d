#pragma once

#include "platform/hsv_color.h"
#include "settings/layout_rows.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct SettingsForm;

// The main page, "メインページ": a small picture of the diary window whose
// parts are clicked to choose their colours, with the header buttons'
// actions, the hover hints, the simple layout and its page-turn range.
class MainPage : public QWidget
{
    Q_OBJECT
public:
    MainPage(SettingsForm &form, QWidget *parent);

    void load();
    void store() const;

    // The colour chips. Each opens the picker on the colour it shows; a
    // pick recolours the chip (every element of an array) and the form.
    struct Chip
    {
        const char16_t *name;
        int elements; // 0: a single control, else indices 0 … elements-1
        HsvColor SettingsForm::*colour;
        const char16_t *prompt;
    };
    void pickChip(const Chip &chip);

    // Colours the three extra-button chips from the working colours while
    // the extra buttons are on, else greys them and disables their menus.
    void MBtnOnOff();
    // Shows the buttons layout or the simple layout by "ボタンを表示".
    void ZenBtnOnOff();
    void mekuriSiteiCB_Action();
    void PopupYaji_Open(qint32 step);

    static constexpr HsvColor kGrey{0.0, 0.0, 0.9};

    ControlSet controls;
    QCheckBox *MBtnsCheckBox, *MBtnCheckBox, *HelpCB, *mekuriSiteiCB;
    QComboBox *PopupABtn, *PopupBBtn, *PopupCBtn, *PopupDBtn, *PopupYaji;
    QLineEdit *MekuriEF;

private:
    QList<QWidget *> elementsOf(const Chip &chip) const;
    void paintChip(const Chip &chip, const HsvColor &colour);
    HsvColor shownColour(const Chip &chip) const;

    SettingsForm &m_form;
    // What the extra-buttons box held before the simple layout cleared it.
    bool m_extraButtonsBeforeSimple = false;
};
