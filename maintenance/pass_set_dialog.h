#pragma once

#include <QDialog>

class FilledRect;
class QLineEdit;
class StaticText;

// "PassWord Setting": the password is typed twice; when both agree the lock
// file is written (as a hash) and the user told so. Application-modal, but
// the opener goes on at once; finished() tells it the dialog is gone.
class PassSet : public QDialog
{
    Q_OBJECT
public:
    // Discards an open dialog and shows a fresh one with empty fields.
    static PassSet *showFresh();
    static PassSet *existing();
    static void Close();

    // Confirms or refuses the entry, tells the user, closes the dialog.
    void PassSetOK();
    // OK acts only while both fields hold something.
    void NyuCheck();
    bool OKEnabled = false;

    QLineEdit *Pass1 = nullptr;
    QLineEdit *Pass2 = nullptr;
    FilledRect *PSOKButton = nullptr;
    StaticText *OkText = nullptr;
    StaticText *CancelText = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    PassSet();
};
