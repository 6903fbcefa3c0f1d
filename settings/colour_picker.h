#pragma once

#include "platform/hsv_color.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The system colour picker, opened on a start colour with a prompt. The
// chosen colour after OK; nothing after Cancel, so a cancelled pick changes
// nothing. A colour the user leaves as it was comes back exactly as given,
// not as its nearest screen colour.
std::optional<HsvColor> pickColour(const HsvColor &start, const QString &prompt, QWidget *parent);

// Tests answer the picker here instead of the dialog; an empty function
// restores the dialog.
using ColourPicker = std::function<std::optional<HsvColor>(const HsvColor &start, const QString &prompt)>;
void setColourPicker(ColourPicker picker);
