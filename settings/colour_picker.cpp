/*
 * Opens the system colour dialog, or a test's picker kept in a function-local static, and converts
 * between HsvColor and QColor.
 */
#include "settings/colour_picker.h"

#include "platform/qcolor_bridge.h"

#include <QColorDialog>

namespace {
ColourPicker &hook()
{
    static ColourPicker picker;
    return picker;
}
} // namespace

void setColourPicker(ColourPicker picker)
{
    hook() = std::move(picker);
}

std::optional<HsvColor> pickColour(const HsvColor &start, const QString &prompt, QWidget *parent)
{
    if (hook())
        return hook()(start, prompt);
    const QColor shown = toQColor(start);
    const QColor chosen = QColorDialog::getColor(shown, parent, prompt);
    if (!chosen.isValid())
        return std::nullopt;
    // When the RGB is unchanged, the caller's own value is returned, so conversion rounding never
    // alters it.
    if (chosen.rgb() == shown.rgb())
        return start;
    return fromQColor(chosen);
}
