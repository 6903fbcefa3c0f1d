#include "maintenance/pass_prompt.h"

#include "app/ans_dialog.h"

QString askPassword(const QString &question)
{
    AnsDialog::Close();
    AnsDialog *dialog = ansDialog();
    dialog->AnsQuestion->setText(question);
    dialog->AnsField->setEchoMode(QLineEdit::Password);
    dialog->AnsField->setAttribute(Qt::WA_InputMethodEnabled, false);
    dialog->AnsField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                          Qt::ImhLatinOnly);
    // The password travels only in this return value, never through a
    // field another window could read.
    const QString typed = dialog->ShowModalForAnswer();
    // The prompt is shared; the next question must not inherit the mask.
    if (AnsDialog *still = AnsDialog::existing())
        still->AnsField->setEchoMode(QLineEdit::Normal);
    return typed;
}
