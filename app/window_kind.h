#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

// What a window is, for the commands that look for windows of one kind.
// They ask this property, never the title: a title holds the user's own
// words (a find word, a diary title) and can look like anything.
enum class WindowKind
{
    Contents = 1,
    FindResult,
    Find,
    ReplaceResult,
};

inline constexpr char kWindowKindProperty[] = "windowKind";

inline void setWindowKind(QObject *window, WindowKind kind)
{
    window->setProperty(kWindowKindProperty, static_cast<int>(kind));
}

// Nothing for a window that was given no kind.
inline std::optional<WindowKind> windowKind(const QObject *window)
{
    bool ok = false;
    const int value = window->property(kWindowKindProperty).toInt(&ok);
    if (!ok || value < static_cast<int>(WindowKind::Contents) ||
        value > static_cast<int>(WindowKind::ReplaceResult))
        return std::nullopt;
    return static_cast<WindowKind>(value);
}
