#pragma once

#include "app/controls.h"
#include "app/shared_dialog.h"

#include <QDialog>

// The shared message box: a notice (OK only) or a question (OK and
// Cancel). Its answer (QOK) is 1 for OK, 0 for Cancel or no choice, and is
// returned to the caller that waits for it.
//
// Callers always go through the same steps:
//     OKDialog::Close();
//     okDialog()->QField->setText(message);
//     okDialog()->CancelCaption->hide();  // a notice: then
//     okDialog()->CancelBtn->hide();      // both go
//     if (okDialog()->ShowModalForAnswer() == 1) …
// notice() and question() below do exactly that.
class OKDialog : public QDialog, public SharedDialog<OKDialog>
{
    Q_OBJECT
public:
    // Close() discards the shared instance, so the next okDialog() builds a
    // fresh box from the layout; ShowModal() returns when the box is closed
    // or hidden (shared_dialog.h).

    void ShowAbout();
    void ShowBirthday();

    // The controls, by their layout names, in creation order.
    StaticText *QField = nullptr;
    FilledRect *OKBtn = nullptr;
    StaticText *OKCaption = nullptr;
    FilledRect *CancelBtn = nullptr;
    StaticText *CancelCaption = nullptr;
    FilledRect *ThirdBtn = nullptr;
    StaticText *ThirdCaption = nullptr;

    // ShowModal() that returns the answer: 1 OK, 0 Cancel or no choice.
    int ShowModalForAnswer();

    // Notice with OK only.
    static void notice(const QString &message);
    // Question with OK and Cancel; true for OK.
    static bool question(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    OKDialog();
    friend OKDialog *okDialog();
    friend class SharedDialog<OKDialog>;

    void Open();
    void answer(int value);

    // Where a caller waiting in ShowModalForAnswer() takes the answer.
    int *m_answerTo = nullptr;
};

// Shows, one by one, the notices of damaged files copied aside since the
// last call (preferences, holiday rules, palette, colour sets, lists).
void showDamagedFileNotices();

// The accessor: the shared message box, created (and opened) on first use.
OKDialog *okDialog();
