#pragma once

#include <QString>

#include <functional>
#include <optional>

// The two system dialogs the first-start migration asks through: a
// question with two buttons, and an open dialog that chooses one item
// (a file or a folder). Tests preset the answers through the hooks.
namespace MigrationPrompts {

// True when the accept button was pressed.
bool ask(const QString &message, const QString &explanation, const QString &accept, const QString &decline);
// The chosen item's path; nothing when the dialog was cancelled.
std::optional<QString> chooseItem(const QString &title, const QString &prompt, const QString &accept);

using QuestionHook = std::function<bool(const QString &message, const QString &explanation,
                                        const QString &accept, const QString &decline)>;
using ChooserHook =
    std::function<std::optional<QString>(const QString &title, const QString &prompt, const QString &accept)>;
void setQuestionHook(QuestionHook hook);
void setChooserHook(ChooserHook hook);

} // namespace MigrationPrompts
