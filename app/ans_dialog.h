#pragma once

#include "app/controls.h"
#include "app/shared_dialog.h"

#include <QDialog>
#include <QLineEdit>

// The shared text prompt: a question above a one-line field. What the user
// typed is left in app()->Ans, "" after Cancel or any other way out.
//
//     AnsDialog::Close();
//     ansDialog()->AnsQuestion->setText(question);
//     ansDialog()->ShowModal();
//     if (!app()->Ans.isEmpty()) …
class AnsDialog : public QDialog, public SharedDialog<AnsDialog>
{
    Q_OBJECT
public:
    void OKAction();
    void CancelAction();

    StaticText *AnsQuestion = nullptr;
    QLineEdit *AnsField = nullptr;
    FilledRect *OKBtn = nullptr;
    StaticText *OKCaption = nullptr;
    FilledRect *CancelBtn = nullptr;
    StaticText *CancelCaption = nullptr;

    // The whole protocol in one call: the typed text, "" for Cancel.
    static QString ask(const QString &question);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    AnsDialog();
    friend AnsDialog *ansDialog();
    friend class SharedDialog<AnsDialog>;
    void Open();
};

AnsDialog *ansDialog();
