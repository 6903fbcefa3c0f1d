#pragma once

#include "platform/hsv_color.h"

#include <QMainWindow>

class FilledRect;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StaticText;

// The find dialog "検索": the find word, the scope and the mark option, and
// the two searches. It keeps nothing of its own: the settings go to the
// application (word, replacement word, place) and to the diary window
// (scope, mark option) before every search and whenever it loses the front
// or closes. One instance at most; closing deletes it.
class FindIn : public QMainWindow
{
    Q_OBJECT
public:
    ~FindIn() override;

    // The open dialog, or a new hidden one filled from the stored settings.
    static FindIn *instance();
    static FindIn *existing() { return s_instance; }

    void setBackColor(const HsvColor &colour);

    void BtnCheck();
    void FndWrdNext();
    void FNEKaki();
    void FndWrdItiran();
    // The press on "次を検索".
    void nextPressed();

    // The controls, by their layout names.
    QGroupBox *GroupBox1 = nullptr;
    FilledRect *Rectangle2 = nullptr;
    FilledRect *Rectangle1 = nullptr;
    StaticText *StaticText1 = nullptr;
    QLineEdit *Word = nullptr;
    QLineEdit *TikanWord = nullptr;
    StaticText *StaticText2 = nullptr;
    FilledRect *FindButton = nullptr;
    StaticText *StaticText3 = nullptr;
    FilledRect *ZentikanButton = nullptr;
    StaticText *StaticText5 = nullptr;
    QPushButton *HiddenFindButton = nullptr;
    QCheckBox *SlipCB = nullptr;
    FilledRect *NextBtn = nullptr;
    StaticText *StaticText4 = nullptr;
    QRadioButton *APRbtn = nullptr;
    QRadioButton *TPRbtn = nullptr;
    QRadioButton *MPRbtn = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FindIn();
    void createControls();
    void Open();
    void storePlace();

    QWidget *m_canvas = nullptr;
    static FindIn *s_instance;
};
