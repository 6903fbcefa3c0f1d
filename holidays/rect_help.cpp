/*
 * Finds the help text under the pointer among an owner's direct children and shows it as a tool
 * tip.
 */
#include "holidays/rect_help.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

bool showHelpOfRectUnder(QWidget *owner, QEvent *event)
{
    auto *help = static_cast<QHelpEvent *>(event);
    const QObjectList &children = owner->children();
    // Walks from the last child, which is painted on top, to the first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || !child->isVisible() || !child->geometry().contains(help->pos()))
            continue;
        if (child->toolTip().isEmpty())
            continue;
        QToolTip::showText(help->globalPos(), child->toolTip(), owner);
        return true;
    }
    QToolTip::hideText();
    return false;
}
