/*
 * Holds one layout row per window control: its kind, place and size, anchors, whether it starts
 * shown, and its text, font, alignment, colours and border. The table is indexed by the Ctl value
 * itself, so controlLayout answers with a plain array read. Two compile-time checks keep that
 * valid: the row count must equal kControlCount, and row i must carry the id whose value is i. The
 * window walks the table by index when it creates its controls and again when it re-anchors them
 * after a resize.
 */
#include "diary/text_window_controls.h"

#include <Qt>

namespace {

// One-letter names for the anchor flags, or-ed together in the anchors column, e.g. L | T | R | B
// for the page frame and the body, which are anchored on all four sides; rows with no anchor use
// AnchorNone.
constexpr unsigned L = AnchorLeft, T = AnchorTop, R = AnchorRight, B = AnchorBottom;
// Alignment values for the align column of text rows; rows that have no text leave that column 0.
constexpr int Centre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int Left = Qt::AlignLeft | Qt::AlignVCenter;
using K = ControlKind;

// Rows must stay in Ctl order: a new control needs its row at the same place as its enumerator, or
// inOrder fails the build.
constexpr ControlLayout kControls[] = {
    // id, name, kind, left, top, width, height, anchors, shown,
    // text, font, size, bold, align, colour, border, top-left, bottom-right
    {Ctl::SimpleMekuriBottom, u"SimpleMekuriBottom", K::Rect, 26, 384, 414, 20, L, false,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0x000000, 0x000000},
    {Ctl::SimpleMekuriRight, u"SimpleMekuriRight", K::Rect, 468, 36, 17, 350, R, false,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0x000000, 0x000000},
    {Ctl::SimpleMekuriLeft, u"SimpleMekuriLeft", K::Rect, -1, 35, 17, 350, L, false,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0x000000, 0x000000},
    {Ctl::RectNiti, u"RectNiti", K::Rect, 102, 11, 27, 20, AnchorNone, true,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0xFFFFFF, 0xFFFFFF},
    {Ctl::RectGatu, u"RectGatu", K::Rect, 69, 11, 27, 20, AnchorNone, true,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0xFFFFFF, 0xFFFFFF},
    {Ctl::RectNen, u"RectNen", K::Rect, 21, 11, 41, 20, AnchorNone, true,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0xFFFFFF, 0xFFFFFF},
    {Ctl::Naname2, u"Naname2", K::Label, 90, 15, 18, 20, L | T, true,
     u".", u"Osaka", 12, false, Centre, 0x3F1500, 0, 0, 0},
    {Ctl::gatu, u"gatu", K::Label, 68, 12, 28, 22, L | T, true,
     u"12", u"ヒラギノ角ゴ Pro W3", 12, true, Centre, 0x3F1500, 0, 0, 0},
    {Ctl::Naname1, u"Naname1", K::Label, 57, 15, 18, 20, L | T, true,
     u".", u"Osaka", 12, false, Centre, 0x3F1500, 0, 0, 0},
    {Ctl::BYobi, u"BYobi", K::Rect, 133, 11, 35, 20, L | T, true,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 1, 0xFFFFFF, 0xFFFFFF},
    {Ctl::WakuSen, u"WakuSen", K::Rect, 19, 37, 444, 347, L | T | R | B, true,
     nullptr, nullptr, 0, false, 0, 0xFFFFFF, 2, 0x3F1500, 0x3F1500},
    {Ctl::honbun, u"honbun", K::Body, 23, 43, 434, 335, L | T | R | B, true,
     u"", u"Osaka", 12, false, 0, 0x3F1500, 0, 0xFFFFFF, 0},
    {Ctl::nen, u"nen", K::Label, 22, 12, 38, 22, L | T, true,
     u"2000", u"ヒラギノ角ゴ Pro W3", 12, true, Centre, 0x3F1500, 0, 0, 0},
    {Ctl::niti, u"niti", K::Label, 101, 12, 28, 22, L | T, true,
     u"28", u"ヒラギノ角ゴ Pro W3", 12, true, Centre, 0x3F1500, 0, 0, 0},
    {Ctl::yobi, u"yobi", K::Label, 132, 12, 36, 22, L | T, true,
     u"", u"ヒラギノ角ゴ Pro W3", 12, true, Centre, 0xFFFFFF, 0, 0, 0},
    {Ctl::PrevPage, u"PrevPage", K::Label, 376, 15, 23, 16, T | R, true,
     u"←", u"Osaka", 18, false, Centre, 0xFF8C19, 0, 0, 0},
    {Ctl::NextPage, u"NextPage", K::Label, 422, 15, 23, 16, T | R, true,
     u"→", u"Osaka", 18, false, Centre, 0xFF8C19, 0, 0, 0},
    {Ctl::TodayPage, u"TodayPage", K::Label, 403, 14, 14, 16, T | R, true,
     u"■", u"Osaka", 14, false, Centre, 0xFF0000, 0, 0, 0},
    {Ctl::KensakuBtn, u"KensakuBtn", K::Label, 359, 14, 14, 16, T | R, false,
     u"■", u"Osaka", 14, false, Centre, 0x00007F, 0, 0, 0},
    {Ctl::MokujiBtn, u"MokujiBtn", K::Label, 340, 14, 14, 16, T | R, false,
     u"■", u"Osaka", 14, false, Centre, 0xFF8C19, 0, 0, 0},
    {Ctl::NenBtn, u"NenBtn", K::Label, 321, 14, 14, 16, T | R, false,
     u"■", u"Osaka", 14, false, Centre, 0x722600, 0, 0, 0},
    {Ctl::Tsumami2, u"Tsumami(2)", K::Grip, 472, 394, 10, 10, R | B, true,
     nullptr, nullptr, 0, false, 0, 0x722600, 3, 0xFFFFFF, 0xFFFFFF},
    {Ctl::Tsumami1, u"Tsumami(1)", K::Grip, 454, 396, 20, 6, R | B, true,
     nullptr, nullptr, 0, false, 0, 0x722600, 1, 0xFFFFFF, 0xFFFFFF},
    {Ctl::Tsumami0, u"Tsumami(0)", K::Grip, 474, 376, 6, 20, R | B, true,
     nullptr, nullptr, 0, false, 0, 0x722600, 1, 0xFFFFFF, 0xFFFFFF},
    {Ctl::MarkRect, u"MarkRect", K::Rect, 460, 7, 12, 12, R, true,
     nullptr, nullptr, 0, false, 0, 0x3F1500, 1, 0x000000, 0x000000},
    {Ctl::NanNoHi, u"NanNoHi", K::Label, 258, 12, 54, 22, T, true,
     u"文化の日", u"Osaka", 12, true, Left, 0xFF0004, 0, 0, 0},
    {Ctl::CheckLine0, u"CheckLine(0)", K::Line, 468, 12, 478, 3, AnchorNone, true,
     nullptr, nullptr, 0, false, 0, 0x000000, 2, 0, 0},
    {Ctl::CheckLine1, u"CheckLine(1)", K::Line, 459, 7, 464, 13, AnchorNone, true,
     nullptr, nullptr, 0, false, 0, 0x000000, 2, 0, 0},
    {Ctl::NoSt, u"NoSt", K::Label, 325, 5, 24, 14, T | R, false,
     u"No.", u"Osaka", 10, false, Left, 0x000000, 0, 0, 0},
    {Ctl::DateSt, u"DateSt", K::Label, 325, 19, 24, 14, T | R, false,
     u"Date", u"Osaka", 10, false, Left, 0x000000, 0, 0, 0},
    {Ctl::NoLine, u"NoLine", K::Line, 320, 17, 444, 17, AnchorNone, false,
     nullptr, nullptr, 0, false, 0, 0x000000, 1, 0, 0},
    {Ctl::NoDt, u"NoDt", K::Label, 360, 5, 72, 14, T | R, false,
     u"256", u"Osaka", 10, false, Centre, 0x000000, 0, 0, 0},
    {Ctl::DateDt, u"DateDt", K::Label, 360, 19, 72, 14, T | R, false,
     u"2006.5.24", u"Osaka", 10, false, Centre, 0x000000, 0, 0, 0},
    {Ctl::DateLine, u"DateLine", K::Line, 320, 32, 444, 32, AnchorNone, false,
     nullptr, nullptr, 0, false, 0, 0x000000, 1, 0, 0},
};

// A Ctl enumerator without a row, or one row too many, stops the build here rather than letting
// controlLayout read past the table.
static_assert(std::size(kControls) == kControlCount);

// Evaluated at compile time: walks every row and compares its id with its position, so swapping
// two rows, say those at 3 and 4, leaves row 3 holding id 4 and returns false.
constexpr bool inOrder()
{
    for (int i = 0; i < kControlCount; ++i)
        if (static_cast<int>(kControls[i].id) != i)
            return false;
    return true;
}
static_assert(inOrder(), "the control table must follow the creation order");

} // namespace

// Direct index by the enumerator's value; the two checks above make row id the row of that very
// control for any enumerator below kControlCount.
const ControlLayout &controlLayout(Ctl id)
{
    return kControls[static_cast<int>(id)];
}
