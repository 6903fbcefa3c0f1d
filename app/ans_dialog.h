#pragma once

#include "app/controls.h"
#include "app/shared_dialog.h"

#include <QDialog>
#include <QLineEdit>

// The shared text prompt: a question above a one-line field. Its answer
// (Ans) is what the user typed, "" after Cancel or any other way out, and
// is returned to the caller that waits for it.
//
//     AnsDialog::Close();
//     ansDialog()->AnsQuestion->setText(question);
//     const QString Ans = ansDialog()->ShowModalForAnswer();
//     if (!Ans.isEmpty()) …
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

    // ShowModal() that returns the answer: the typed text, "" for Cancel.
    QString ShowModalForAnswer();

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

    // Where a caller waiting in ShowModalForAnswer() takes the answer.
    QString *m_answerTo = nullptr;
};

AnsDialog *ansDialog();
