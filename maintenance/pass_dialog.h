#pragma once

#include "app/shared_dialog.h"

#include <QDialog>

class FilledRect;
class QLineEdit;
class QPushButton;
class StaticText;

// "PassWord": the start-up password, one attempt. Its buttons are drawn
// rectangles; hovering records which one the pointer is over and the
// window's mouse-down acts on that record. Return presses the hidden
// default button, which is enabled only while the field holds something.
// Its colours are fixed: the colour set plays no part.
class PassDialog : public QDialog, public SharedDialog<PassDialog>
{
    Q_OBJECT
public:
    QPushButton *HiddenOK = nullptr;
    FilledRect *Rectangle1 = nullptr;
    QLineEdit *PassField = nullptr;
    StaticText *StaticText1 = nullptr;
    FilledRect *POKButton = nullptr;
    StaticText *StaticText9 = nullptr;
    FilledRect *CancelButton = nullptr;
    StaticText *StaticText2 = nullptr;

    // 0 nothing, 1 the OK rectangle while it is active, 2 Cancel.
    int MousePotision = 0;

    // Checks the typed text against the password file; leaves BPassNG.
    void PassOK();
    // The OK rectangle's look and the hidden button follow the field.
    void NyuCheck();

    // Hover handlers of the two rectangles.
    void POKButton_MouseEnter();
    void POKButton_MouseMove();
    void POKButton_MouseExit();
    void CancelButton_MouseEnter();
    void CancelButton_MouseMove();
    void CancelButton_MouseExit();

    // How the last dialog ended: the password was accepted.
    static bool accepted() { return s_accepted; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    PassDialog();
    friend PassDialog *passDialog();
    friend class SharedDialog<PassDialog>;

    void trackPointer(const QPoint &at);
    void cancel();
    void finish();

    bool m_overOK = false;
    bool m_overCancel = false;
    bool m_done = false;
    static inline bool s_accepted = false;
};

// The one instance, created on first use.
PassDialog *passDialog();
