#include "maintenance/pass_prompt.h"

#include "app/ans_dialog.h"
#include "app/app.h"

QString askPassword(const QString &question)
{
    AnsDialog::Close();
    AnsDialog *dialog = ansDialog();
    dialog->AnsQuestion->setText(question);
    dialog->AnsField->setEchoMode(QLineEdit::Password);
    dialog->AnsField->setAttribute(Qt::WA_InputMethodEnabled, false);
    dialog->AnsField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                          Qt::ImhLatinOnly);
    dialog->ShowModal();
    // The prompt is shared; the next question must not inherit the mask.
    if (AnsDialog *still = AnsDialog::existing())
        still->AnsField->setEchoMode(QLineEdit::Normal);
    const QString typed = app()->Ans;
    app()->Ans.clear();
    return typed;
}
