#pragma once

#include "app/controls.h"

#include <QDialog>

#include <functional>

// The shared message box: a notice (OK only) or a question (OK and
// Cancel). Its answer is left in app()->QOK: 1 OK, 0 Cancel or no choice.
//
// Callers always go through the same steps:
//     OKDialog::Close();
//     okDialog()->QField->setText(message);
//     okDialog()->CancelCaption->hide();  // a notice: then
//     okDialog()->CancelBtn->hide();      // both go
//     okDialog()->ShowModal();
//     if (app()->QOK == 1) …
// notice() and question() below do exactly that.
class OKDialog : public QDialog
{
    Q_OBJECT
public:
    // Discards the shared instance, so the next okDialog() builds a fresh
    // box from the layout.
    static void Close();

    // Runs the box modally; returns when it is closed or hidden.
    void ShowModal();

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

    // Tests answer the box through this: while a hook is set, ShowModal
    // shows the box, hands it to the hook (which may press a caption or a
    // key) and returns without a modal loop; a box the hook leaves open is
    // hidden, as if left without a choice.
    using ModalHook = std::function<void(OKDialog &)>;
    static void setModalHook(ModalHook hook);

    // The one instance, if it exists; okDialog() creates it.
    static OKDialog *existing();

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

    void Open();
    void answer(int value);

    bool m_inModal = false;
};

// Sets the diary window's BWinClose when a dialog is answered.
void markDiaryWindowFlag();

// The accessor: the shared message box, created (and opened) on first use.
OKDialog *okDialog();
