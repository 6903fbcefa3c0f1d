#pragma once

#include "diary/date_header.h"
#include "diary/text_window_controls.h"

#include <QColor>
#include <QWidget>

#include <array>

// What the pointer rests on in the header, as the window's press handler
// reads it (-1 for none): a date part chooses the arrows' step, an arrow
// turns the page, a button runs its action, the box toggles the mark.
namespace HoverCode {
inline constexpr int None = -1;
inline constexpr int Gatu = 1;
inline constexpr int FindButton = 2; // KensakuBtn, button C
inline constexpr int MarkBox = 3;
inline constexpr int ContentsButton = 4; // MokujiBtn, button B
inline constexpr int Nen = 5;
inline constexpr int YearButton = 6; // NenBtn, button A
inline constexpr int NextArrow = 7;
inline constexpr int Niti = 8;
inline constexpr int PrevArrow = 11;
inline constexpr int TodayButton = 12; // TodayPage, button D
inline constexpr int Yobi = 13;
} // namespace HoverCode

class FilledRect;
class LineShape;
class QFont;
class QLabel;

// The date header along the top of the diary window: the page's date in its
// boxes and the weekday, the status line (holiday names, hints, the
// program's words), the arrows, the header buttons, the check-mark box and,
// in the simple layout, the page-number and date rows.
//
// It shows what the window hands it and tells which of its items the
// pointer rests on (the hover code). A press on an item goes on to the
// window beneath, whose press handler acts on the item under the pointer;
// only the date rows of the simple layout answer their presses themselves.
class DateHeaderPane : public QWidget
{
    Q_OBJECT
public:
    // The header ends where the page frame begins.
    static constexpr int kHeight = 37;

    explicit DateHeaderPane(QWidget *canvas);

    // True for the layout rows the header holds.
    static bool holds(Ctl id);

    // Follows the canvas from one size to another; its items keep their
    // distance to the edges their rows anchor them to.
    void follow(QSize from, QSize to);

    // --- What it shows ---------------------------------------------------
    // The date, the holiday line and the page number; the weekday in its
    // colour and the arrows in theirs (pale at their end of the page range).
    void showDate(const DateHeader &header, const QColor &weekday, const QColor &arrow);
    // The date last shown.
    const DateHeader &shownDate() const { return m_shown; }
    QString statusLine() const;
    void showStatus(const QString &text);
    // A word that may be longer than the line: the whole of it stays under
    // the pointer until the next word replaces it.
    void showNotice(const QString &text);
    // The arrows' step: its box filled with `selected`, the others with
    // `boxes`.
    void showStep(StepBox box, const QColor &boxes, const QColor &selected);
    // What the arrows say under the pointer.
    void setArrowHelps(const QString &prev, const QString &next);
    void showMark(bool marked);

    // --- Its look, from the settings -------------------------------------
    void setBoxColours(const QColor &boxes, const QColor &frame);
    // The date labels and the status line in `font`, the texts in `text`,
    // the captions and rules of the simple layout in `caption`. The simple
    // layout writes the status line as small as its rows.
    void setTextLook(const QFont &font, const QColor &text, const QColor &caption, bool simple);
    // Shows the items of one layout and hides those of the other; the tick
    // follows the check-mark box. The simple layout starts the status line
    // `bodyLeft` + 10 and ends its rules at `rulesEnd`.
    void layOut(bool simple, int bodyLeft, int rulesEnd);
    // The normal layout's header buttons (year, contents, find, today) in
    // their colours, shown or not, with the status line between the
    // weekday and them (or the arrows).
    void showButtons(bool shown, const std::array<QColor, 4> &colours, const QColor &prevArrow,
                     const QColor &nextArrow);

    // --- What the pointer does -------------------------------------------
    // The HoverCode of the item under the pointer.
    int hoverCode() const { return m_hoverCode; }

signals:
    void pointerEntered(int hoverCode);
    void pointerLeft(int hoverCode);
    // A press on the page-number or date row of the simple layout.
    void dateRowPressed(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *control(Ctl id) const { return m_controls[static_cast<int>(id)]; }
    QLabel *label(Ctl id) const;
    FilledRect *rect(Ctl id) const;
    LineShape *line(Ctl id) const;
    Ctl controlOf(QObject *object) const;

    std::array<QWidget *, kControlCount> m_controls{};
    DateHeader m_shown;
    int m_hoverCode = HoverCode::None;
};
