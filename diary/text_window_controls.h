#pragma once

#include <QRgb>
#include <QtGlobal>

// The controls of the diary window, in the order they are created; a
// control created later lies above the ones before it (the date numbers on
// their boxes, the tick on the check-mark box). The date header's items
// belong to its pane, the rest to the window itself.
enum class Ctl : int {
    SimpleMekuriBottom,
    SimpleMekuriRight,
    SimpleMekuriLeft,
    RectNiti,
    RectGatu,
    RectNen,
    Naname2,
    gatu,
    Naname1,
    BYobi,
    WakuSen,
    honbun,
    nen,
    niti,
    yobi,
    PrevPage,
    NextPage,
    TodayPage,
    KensakuBtn,
    MokujiBtn,
    NenBtn,
    Tsumami2,
    Tsumami1,
    Tsumami0,
    MarkRect,
    NanNoHi,
    CheckLine0,
    CheckLine1,
    NoSt,
    DateSt,
    NoLine,
    NoDt,
    DateDt,
    DateLine,
    Count
};

inline constexpr int kControlCount = static_cast<int>(Ctl::Count);

// Which window edges a control keeps its distance to when the window
// changes size; anchored to two opposite edges it stretches.
enum Anchor : unsigned { AnchorNone = 0, AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

enum class ControlKind { Rect, Label, Body, Grip, Line };

struct ControlLayout
{
    Ctl id;
    const char16_t *name;
    ControlKind kind;
    // For a line: the two end points (left, top) and (width, height).
    // For the body, `topLeft` is its background.
    int left, top, width, height;
    unsigned anchors;
    bool shown;
    // Initial look. For a label the colour is its text colour; for a box
    // its fill, with the border width and the two border colours.
    const char16_t *text;
    const char16_t *font; // as the layout names it; platform/fonts.h stands in
    int pixelSize;
    bool bold;
    int align; // Qt::Alignment bits
    QRgb colour;
    int border;
    QRgb topLeft, bottomRight;
};

// The diary window as it is laid out for a 481 × 403 window.
inline constexpr int kDesignWidth = 481;
inline constexpr int kDesignHeight = 403;

const ControlLayout &controlLayout(Ctl id);
