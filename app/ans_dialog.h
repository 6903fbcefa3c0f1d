#pragma once

#include "app/controls.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>

// The shared text prompt: a question above a one-line field. What the user
// typed is left in app()->Ans, "" after Cancel or any other way out.
//
//     AnsDialog::Close();
//     ansDialog()->AnsQuestion->setText(question);
//     ansDialog()->ShowModal();
//     if (!app()->Ans.isEmpty()) …
class AnsDialog : public QDialog
{
    Q_OBJECT
public:
    static void Close();
    void ShowModal();

    void OKAction();
    void CancelAction();

    StaticText *AnsQuestion = nullptr;
    QLineEdit *AnsField = nullptr;
    FilledRect *OKBtn = nullptr;
    StaticText *OKCaption = nullptr;
    FilledRect *CancelBtn = nullptr;
    StaticText *CancelCaption = nullptr;

    // See OKDialog::setModalHook.
    using ModalHook = std::function<void(AnsDialog &)>;
    static void setModalHook(ModalHook hook);
    static AnsDialog *existing();

    // The whole protocol in one call: the typed text, "" for Cancel.
    static QString ask(const QString &question);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    AnsDialog();
    friend AnsDialog *ansDialog();
    void Open();

    bool m_inModal = false;
};

AnsDialog *ansDialog();
