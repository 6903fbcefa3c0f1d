#pragma once

#include "app/controls.h"

#include <QColor>
#include <QHash>
#include <QRgb>
#include <QString>
#include <QStringView>

#include <span>

class QLineEdit;

// The settings window's controls are made from tables of these records, in
// the tables' order, which is also the stacking order: a later control lies
// above an earlier one and takes the pointer where they overlap.

enum class SetupKind
{
    Rect,
    Label,
    Check,
    Radio,
    Edit,
    Popup,
    Line,
    Arrows
};
enum class Face
{
    None,
    Hiragino,
    Osaka,
    Geneva
};

enum ControlFlag : int
{
    RowDisabled = 1,
    RowHidden = 2,
    RowChecked = 4,
    RowFramed = 8,     // an edit field with a border
    RowClickable = 16, // a rectangle that takes presses (a colour chip)
    RowBold = 32,
    RowUnderline = 64,
    RowMultiLine = 128,
};

struct ControlRow
{
    const char16_t *name;
    int index; // element of a control array; -1 for a single control
    SetupKind kind;
    int x, y, w, h;       // a line: from (x, y) to (w, h)
    const char16_t *text; // pop-up rows are separated by '\n'
    const char16_t *help;
    Face face;
    int size;
    int flags;
    Qt::Alignment align;
    QRgb colour; // text colour, fill, or line colour
    int border;  // border width, or line thickness
    QRgb edge;   // border colour
};

// Constructors of rows, so the tables read as the layout does.
constexpr ControlRow rectRow(const char16_t *name, int index, int x, int y, int w, int h, QRgb fill,
                             int border, QRgb edge, const char16_t *help = u"", int flags = 0)
{
    return {name, index, SetupKind::Rect, x,    y,      w,   h, u"", help, Face::None,
            0,    flags, Qt::AlignLeft,   fill, border, edge};
}
constexpr ControlRow labelRow(const char16_t *name, int index, int x, int y, int w, int h,
                              const char16_t *text, const char16_t *help, Face face, int size, int flags,
                              Qt::Alignment align, QRgb colour)
{
    return {name, index, SetupKind::Label, x, y, w, h, text, help, face, size, flags, align, colour, 0, 0};
}
constexpr ControlRow buttonRow(SetupKind kind, const char16_t *name, int x, int y, int w, int h,
                               const char16_t *text, const char16_t *help, Face face, int size, int flags = 0)
{
    return {name, -1, kind, x, y, w, h, text, help, face, size, flags, Qt::AlignLeft, 0, 0, 0};
}
constexpr ControlRow lineRow(const char16_t *name, int index, int x1, int y1, int x2, int y2, int width,
                             QRgb colour)
{
    return {name, index, SetupKind::Line, x1,     y1,    x2, y2, u"", u"", Face::None,
            0,    0,     Qt::AlignLeft,   colour, width, 0};
}

// A rectangle that takes the mouse press, for the colour chips.
class ChipRect : public FilledRect
{
    Q_OBJECT
public:
    explicit ChipRect(QWidget *parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The controls made from a table, found again by name and index.
class ControlSet
{
public:
    // Makes the controls on `parent`. Places are in the window's content
    // coordinates; `origin` is where `parent` stands in them.
    void build(QWidget *parent, std::span<const ControlRow> rows, QPoint origin = QPoint());

    QWidget *find(QStringView name, int index = -1) const;
    template <class T> T *get(QStringView name, int index = -1) const
    {
        return qobject_cast<T *>(find(name, index));
    }

private:
    QHash<QString, QWidget *> m_controls;
};

// Keeps a field's text within maxBytes bytes of UTF-8, as the preferences
// file stores it: whatever is typed or pasted beyond that is cut off.
void limitUtf8Bytes(QLineEdit *field, int maxBytes);
