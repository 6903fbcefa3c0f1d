/*
 * Edits and shows a LongText in a scroll area. It lays out one display segment at a time with
 * QTextLayout and caches the layouts by segment number until width, font, alignment, text or
 * preedit make them stale. The view's top is a Spot, a segment and a visual line within it. The
 * scroll bar counts visual lines: m_lines holds one count per segment, an estimate of one until
 * that segment is laid out, and the Fenwick tree m_sums sums them. Edits go through
 * replaceRange(), which patches counts and top before signalling; moves and edits end in
 * ensureCaretVisible(), which also syncs the bar.
 */
#include "app/long_text_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <algorithm>
#include <climits>

namespace {

// Layouts kept beyond those on screen, so keys and scrolling nearby reuse
// them; past this the cache starts again.
constexpr qsizetype kCachedLayouts = 512;
// Text handed to an input method or searched for a word, either side of
// the caret: a line may be megabytes long.
constexpr qsizetype kAround = 2000;
// A text this long is copied on another thread when it is set (see
// prepareOwnCopy()).
constexpr qsizetype kOwnCopyFrom = 1 << 20;

QString withNewlines(QString text)
{
    // CRLF is replaced first, so a Windows line break gives one '\n' and not two. Lone CRs and the
    // Unicode line and paragraph separators follow, since LongText breaks lines only at '\n'.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar(0x2028), u'\n');
    text.replace(QChar(0x2029), u'\n');
    return text;
}

// The stretch of the line around `pos` that word breaks and the input
// method look at: at most kAround characters on each side, never cutting
// a surrogate pair.
struct Around
{
    qsizetype from;
    qsizetype to;
};

Around aroundIn(const LongText &text, qsizetype pos, qsizetype lineStart, qsizetype lineEnd)
{
    const QString &t = text.text();
    qsizetype from = std::max(lineStart, pos - kAround);
    qsizetype to = std::min(lineEnd, pos + kAround);
    // A bound on the second half of a surrogate pair moves inward. The stretch then neither begins
    // with a lone second half nor ends after a lone first half.
    if (from > lineStart && t.at(from).isLowSurrogate())
        ++from;
    if (to < lineEnd && t.at(to).isLowSurrogate())
        --to;
    return {from, to};
}

bool printable(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only the first code point is checked, taken whole even when it is a surrogate pair. Empty
    // text, as from a bare modifier key, inserts nothing.
    const char32_t first = text.toUcs4().value(0);
    return QChar::isPrint(first);
}

bool hasCommandModifier(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

bool isKey(const QKeyEvent *event, int key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers must match exactly, apart from the keypad flag, so Shift+Ctrl+Insert is not
    // Ctrl+Insert.
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

// These are the standard sequences the field claims in ShortcutOverride (handledKey()), so a
// shortcut elsewhere on the same keys does not take them from it.
constexpr QKeySequence::StandardKey kMovesAndSelections[] = {
    QKeySequence::MoveToNextChar,
    QKeySequence::SelectNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::MoveToNextLine,
    QKeySequence::SelectNextLine,
    QKeySequence::MoveToPreviousLine,
    QKeySequence::SelectPreviousLine,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::SelectStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectEndOfDocument,
    QKeySequence::MoveToNextPage,
    QKeySequence::SelectNextPage,
    QKeySequence::MoveToPreviousPage,
    QKeySequence::SelectPreviousPage,
    QKeySequence::MoveToNextWord,
    QKeySequence::SelectNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectAll,
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Delete,
};

} // namespace

LongTextEdit::LongTextEdit(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::NoFrame);
    // Lines wrap at the width, so there is no horizontal scrolling. The vertical bar always shows,
    // so the viewport width, on which every layout depends, does not change with the text's
    // length.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    // The counts start at one per segment of the empty text.
    resetCounts();
}

LongTextEdit::~LongTextEdit() = default;

// ---- Text and selection

void LongTextEdit::setPlainText(const QString &text)
{
    // These are kept to know which signals the reset calls for.
    const bool hadSelection = hasSelection();
    const bool moved = m_position != 0;
    m_text.set(text);
    // The serial lets prepareOwnCopy() tell a copy made for an earlier text from one for this
    // text.
    ++m_textSerial;
    prepareOwnCopy();
    m_position = m_anchor = 0;
    m_goalX = -1;
    m_top = {};
    m_preedit.clear();
    forgetLayouts();
    // This comes after set(), so the counts match the new number of segments.
    resetCounts();
    syncScrollBar();
    viewport()->update();
    updateMicroFocus();
    emit textChanged();
    if (hadSelection)
        emit selectionChanged();
    if (moved)
        emit cursorPositionChanged();
}

void LongTextEdit::prepareOwnCopy()
{
    // The text given is still shared with its giver (the page as loaded,
    // kept to see whether it changed), so the first key typed would copy
    // all of it: 85 ms for a page of 10 million characters, most of it
    // the system handing out fresh memory. A large text is copied at once
    // on another thread instead, and the copy taken while nothing was
    // typed.
    const QString shared = m_text.text();
    if (shared.size() < kOwnCopyFrom)
        return;
    // Both lambdas capture shared, which keeps the old buffer alive. A later text therefore cannot
    // reuse its address, and the pointer check below stays exact.
    const QPointer<LongTextEdit> self(this);
    const quint64 serial = m_textSerial;
    // The copy is made on a pool thread. Taking it is posted to the application object, so
    // adoptStorage() runs in that object's thread, not during the copy.
    QThreadPool::globalInstance()->start([self, serial, shared] {
        QString own(shared.constData(), shared.size());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, shared, own = std::move(own)] {
                // Taken only while the text is the very one copied.
                if (self && self->m_textSerial == serial &&
                    self->m_text.text().constData() == shared.constData())
                    self->m_text.adoptStorage(own);
            },
            Qt::QueuedConnection);
    });
}

void LongTextEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // A read-only field offers no input method. Keys that would edit it are refused in
    // keyPressEvent().
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

QString LongTextEdit::selectedText() const
{
    return m_text.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

void LongTextEdit::setSelection(qsizetype anchor, qsizetype position)
{
    // A position is clamped to the text, and a position inside a surrogate pair moves back to its
    // first half.
    const auto settle = [this](qsizetype pos) {
        pos = std::clamp<qsizetype>(pos, 0, m_text.size());
        const QString &t = m_text.text();
        if (pos > 0 && pos < t.size() && t.at(pos).isLowSurrogate() && t.at(pos - 1).isHighSurrogate())
            --pos;
        return pos;
    };
    const qsizetype oldStart = selectionStart(), oldEnd = selectionEnd(), oldPosition = m_position;
    // A preedit is laid into the caret's segment, so the cached layouts go before the caret moves.
    if (!m_preedit.isEmpty())
        forgetLayouts();
    m_anchor = settle(anchor);
    m_position = settle(position);
    // A new selection forgets the column kept for Up and Down.
    m_goalX = -1;
    ensureCaretVisible();
    startBlink();
    viewport()->update();
    updateMicroFocus();
    if (selectionStart() != oldStart || selectionEnd() != oldEnd)
        emit selectionChanged();
    if (m_position != oldPosition)
        emit cursorPositionChanged();
}

void LongTextEdit::moveCaretToStart()
{
    moveCaret(0, false);
}

void LongTextEdit::moveCaretToEnd()
{
    moveCaret(m_text.size(), false);
}

void LongTextEdit::insertText(const QString &text)
{
    if (m_readOnly)
        return;
    // The selection is replaced whether or not it is empty, and line breaks of any kind become
    // '\n' first.
    replaceRange(selectionStart(), selectionEnd() - selectionStart(), withNewlines(text));
}

void LongTextEdit::removeSelectedText()
{
    if (m_readOnly || !hasSelection())
        return;
    replaceRange(selectionStart(), selectionEnd() - selectionStart(), QString());
}

void LongTextEdit::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    forgetLayouts();
    viewport()->update();
    updateMicroFocus();
}

void LongTextEdit::cut()
{
    if (m_readOnly || !hasSelection())
        return;
    copy();
    removeSelectedText();
}

void LongTextEdit::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LongTextEdit::paste()
{
    if (m_readOnly)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard changes nothing, so a selection is not removed either.
    if (!text.isEmpty())
        insertText(text);
}

void LongTextEdit::selectAll()
{
    setSelection(0, m_text.size());
}

void LongTextEdit::moveCaret(qsizetype pos, bool keepAnchor, bool keepGoal)
{
    pos = std::clamp<qsizetype>(pos, 0, m_text.size());
    const qsizetype oldPosition = m_position, oldStart = selectionStart(), oldEnd = selectionEnd();
    const bool hadSelection = hasSelection();
    if (!m_preedit.isEmpty() && pos != m_position)
        forgetLayouts();
    m_position = pos;
    if (!keepAnchor)
        m_anchor = pos;
    // Up, Down and page moves pass keepGoal, so a run of them keeps the first column even across
    // shorter lines.
    if (!keepGoal)
        m_goalX = -1;
    ensureCaretVisible();
    startBlink();
    viewport()->update();
    updateMicroFocus();
    // selectionChanged fires when a selection appears, goes or changes its ends. A move with no
    // selection before or after sends none.
    if (hadSelection != hasSelection() ||
        (hasSelection() && (oldStart != selectionStart() || oldEnd != selectionEnd())))
        emit selectionChanged();
    if (oldPosition != m_position)
        emit cursorPositionChanged();
}

void LongTextEdit::replaceRange(qsizetype from, qsizetype length, const QString &text)
{
    if (length == 0 && text.isEmpty())
        return;
    const bool hadSelection = hasSelection();
    const qsizetype oldPosition = m_position;
    // The span of segments over the edited lines is measured before the text changes, while the
    // old line numbers still hold.
    const qsizetype firstLine = m_text.lineOf(from);
    const qsizetype lastLine = m_text.lineOf(from + length);
    const qsizetype spanStart = m_text.firstSegmentOf(firstLine);
    const qsizetype oldSpanEnd = m_text.firstSegmentOf(lastLine) + m_text.segmentCount(lastLine);

    m_text.replace(from, length, text);

    // Text reaching here holds '\n' only as line breaks, so counting them gives the last edited
    // line after the change.
    const qsizetype newLastLine = firstLine + text.count(u'\n');
    const qsizetype newSpanEnd = m_text.firstSegmentOf(newLastLine) + m_text.segmentCount(newLastLine);
    // This is the change in the span's segment count; the tail of the old span gains counts of one
    // or loses counts. For example, an old span of segments 5 to 9 (end 10) that now ends at 7
    // erases the counts of segments 7, 8 and 9.
    const qsizetype change = (newSpanEnd - spanStart) - (oldSpanEnd - spanStart);
    // The counts of the edited segments stay as estimates until they are
    // laid out again; segments added count one.
    if (change > 0)
        m_lines.insert(m_lines.begin() + oldSpanEnd, size_t(change), 1);
    else if (change < 0)
        m_lines.erase(m_lines.begin() + newSpanEnd, m_lines.begin() + oldSpanEnd);
    if (change != 0)
        rebuildSums();
    if (m_top.segment >= oldSpanEnd)
        m_top.segment += change;
    else if (m_top.segment >= newSpanEnd)
        m_top = {std::max<qsizetype>(spanStart, newSpanEnd - 1), 0};

    // Every layout goes, since segment numbers after the edit may now name other text.
    forgetLayouts();
    // The caret lands after the inserted text, with no selection left.
    m_position = m_anchor = from + text.size();
    m_goalX = -1;
    ensureCaretVisible();
    startBlink();
    viewport()->update();
    updateMicroFocus();
    emit textChanged();
    if (hadSelection)
        emit selectionChanged();
    if (oldPosition != m_position)
        emit cursorPositionChanged();
}

qsizetype LongTextEdit::nextCharacter(qsizetype pos, int direction) const
{
    const QString &t = m_text.text();
    if (direction > 0) {
        if (pos >= t.size())
            return t.size();
        // A '\n' is in no layout, and stepping over it is one unit.
        if (t.at(pos) == u'\n')
            return pos + 1;
        // Otherwise the layout steps by whole graphemes. Here pos lies before its segment's end: a
        // boundary position belongs to the next segment, and the line's end holds '\n' or ends the
        // text.
        const Spot spot = spotOf(pos);
        const auto laid = laidOut(spot.segment);
        return laid->segment.start + laid->layout.nextCursorPosition(int(pos - laid->segment.start));
    }
    if (pos <= 0)
        return 0;
    if (t.at(pos - 1) == u'\n')
        return pos - 1;
    Spot spot = spotOf(pos);
    auto laid = laidOut(spot.segment);
    // At the start of a later segment of the same line, the step back is taken in the previous
    // segment's layout, from its end.
    if (pos == laid->segment.start)
        laid = laidOut(spot.segment - 1);
    return laid->segment.start + laid->layout.previousCursorPosition(int(pos - laid->segment.start));
}

qsizetype LongTextEdit::wordBoundary(qsizetype pos, int direction) const
{
    const QString &t = m_text.text();
    const qsizetype line = m_text.lineOf(pos);
    const qsizetype lineStart = m_text.lineStart(line), lineEnd = m_text.lineEnd(line);
    // At a line's end a forward step crosses the '\n' onto the next line. At a line's start a
    // backward step goes to the previous line's end.
    if (direction > 0 && pos == lineEnd)
        return std::min(pos + 1, t.size());
    if (direction < 0 && pos == lineStart)
        return std::max<qsizetype>(pos - 1, 0);
    const auto [from, to] = aroundIn(m_text, pos, lineStart, lineEnd);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, QStringView(t).mid(from, to - from));
    finder.setPosition(pos - from);
    // Boundaries are passed until one that starts a word, so a forward move skips the rest of the
    // word and the spaces after it. The stretch's edges stop the search, which may cut a word
    // longer than kAround short.
    for (;;) {
        const qsizetype at = direction > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (at < 0)
            return direction > 0 ? to : from;
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return from + at;
        if (at == 0 || at == to - from)
            return from + at;
    }
}

void LongTextEdit::deleteCharacter(int direction)
{
    if (hasSelection()) {
        removeSelectedText();
        return;
    }
    const QString &t = m_text.text();
    if (direction < 0) {
        if (m_position == 0)
            return;
        qsizetype from = m_position - 1;
        // Backspace takes both halves of a surrogate pair together.
        if (from > 0 && t.at(from).isLowSurrogate() && t.at(from - 1).isHighSurrogate())
            --from;
        replaceRange(from, m_position - from, QString());
        return;
    }
    if (m_position >= t.size())
        return;
    qsizetype to = m_position + 1;
    if (to < t.size() && t.at(to).isLowSurrogate() && t.at(m_position).isHighSurrogate())
        ++to;
    replaceRange(m_position, to - m_position, QString());
}

// ---- Layout

int LongTextEdit::visibleLines() const
{
    const qreal room = viewport()->height();
    Spot spot = advance(m_top, 0);
    // Lines are counted while their bottoms fit. The top margin counts only when the text's first
    // line is at the top.
    qreal used = topMargin() + lineHeight(spot);
    int lines = 0;
    while (used <= room) {
        ++lines;
        const Spot next = advance(spot, 1);
        if (next == spot)
            break;
        spot = next;
        used += lineHeight(spot);
    }
    // The result is at least one, so a page move always moves.
    return std::max(1, lines);
}

qreal LongTextEdit::lineHeight(Spot spot) const
{
    const auto laid = laidOut(spot.segment);
    const int line = std::clamp(spot.line, 0, laid->lines - 1);
    // A line's height runs to the next line's top, or for the last line to the segment's height.
    // The negative leading that laidOut() takes off therefore counts.
    const qreal bottom = line + 1 < laid->lines ? laid->layout.lineAt(line + 1).y() : laid->height;
    return bottom - laid->layout.lineAt(line).y();
}

qreal LongTextEdit::topMargin() const
{
    // The margin above the text scrolls away with its first line.
    return m_top.segment == 0 && m_top.line == 0 ? kMargin : 0;
}

qreal LongTextEdit::yOf(Spot spot) const
{
    if (spot < m_top)
        return -1;
    // The sum stops past the bottom of the view, so a far spot costs no layouts of the segments in
    // between.
    const qreal beyond = viewport()->height() + 1;
    const auto top = laidOut(m_top.segment);
    // This starts from minus the top line's offset in its segment, so that line sits at the top.
    qreal y = topMargin() - top->layout.lineAt(std::min(m_top.line, top->lines - 1)).y();
    for (qsizetype segment = m_top.segment; segment < spot.segment; ++segment) {
        y += laidOut(segment)->height;
        if (y > beyond)
            return beyond;
    }
    const auto laid = laidOut(spot.segment);
    return y + laid->layout.lineAt(std::clamp(spot.line, 0, laid->lines - 1)).y();
}

LongTextEdit::Spot LongTextEdit::topShowing(Spot bottom, qreal room) const
{
    // advance() by zero brings the line number into the segment's range.
    Spot top = advance(bottom, 0);
    qreal used = lineHeight(top);
    while (top != Spot{}) {
        const Spot above = advance(top, -1);
        // Reaching the text's first line adds the top margin above it.
        const qreal more = lineHeight(above) + (above == Spot{} ? kMargin : 0);
        if (used + more > room)
            break;
        used += more;
        top = above;
    }
    return top;
}

LongTextEdit::Spot LongTextEdit::lowestTop() const
{
    // The bottom margin stays below the last line.
    return topShowing(lastSpot(), viewport()->height() - kMargin);
}

std::shared_ptr<const LongTextEdit::Laid> LongTextEdit::laidOut(qsizetype segment) const
{
    const int width = std::max(1, viewport()->width());
    if (width != m_layoutWidth) {
        m_layoutWidth = width;
        m_layouts.clear();
        // Line counts depend on the width, so all counts go back to estimates. The const_cast is
        // there because laying out is a const query.
        const_cast<LongTextEdit *>(this)->resetCounts();
    }
    // Segment numbers are clamped, so the last segment answers for any number past the end.
    segment = std::clamp<qsizetype>(segment, 0, m_text.totalSegments() - 1);
    if (const auto found = m_layouts.constFind(segment); found != m_layouts.constEnd())
        return *found;
    // A full cache is emptied at once, not trimmed. Layouts already handed out live on in their
    // shared_ptr.
    if (m_layouts.size() >= kCachedLayouts)
        m_layouts.clear();

    auto laid = std::make_shared<Laid>();
    const auto [line, index] = m_text.segmentAt(segment);
    laid->segment = m_text.segment(line, index);
    QTextLayout &layout = laid->layout;
    layout.setText(m_text.text().mid(laid->segment.start, laid->segment.length));
    layout.setFont(font());
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qsizetype caret = m_position - laid->segment.start;
    // The preedit goes, underlined, into the caret's segment only, just in front of the caret.
    if (!m_preedit.isEmpty() && segmentOf(m_position) == segment) {
        layout.setPreeditArea(int(caret), m_preedit);
        QTextLayout::FormatRange underline;
        underline.start = int(caret);
        underline.length = int(m_preedit.size());
        underline.format.setFontUnderline(true);
        layout.setFormats({underline});
    }
    // As a plain text field lays out a block: each line as high as its
    // tallest glyph's font, leading included.
    const qreal lineWidth = std::max<qreal>(1, width - 2 * kMargin);
    qreal height = 0;
    layout.beginLayout();
    int count = 0;
    for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
        textLine.setLeadingIncluded(true);
        textLine.setLineWidth(lineWidth);
        textLine.setPosition(QPointF(kMargin, height));
        height += textLine.height();
        // Negative leading pulls the next line up, rounded towards zero: a leading of -1.5 takes
        // off 1.
        if (textLine.leading() < 0)
            height += std::ceil(textLine.leading());
        ++count;
    }
    layout.endLayout();
    // At least one line is counted, so Spot arithmetic always finds a line in the segment.
    laid->lines = std::max(1, count);
    laid->height = height;
    // The measured count replaces the estimate in the scroll counts.
    noteLines(segment, laid->lines);
    m_layouts.insert(segment, laid);
    return laid;
}

void LongTextEdit::forgetLayouts()
{
    m_layouts.clear();
}

qsizetype LongTextEdit::segmentOf(qsizetype pos) const
{
    const qsizetype line = m_text.lineOf(pos);
    // The segment number runs through the whole text: the line's first segment plus the index
    // within it.
    return m_text.firstSegmentOf(line) + m_text.segmentOf(line, pos);
}

LongTextEdit::Spot LongTextEdit::spotOf(qsizetype pos) const
{
    const qsizetype segment = segmentOf(pos);
    const auto laid = laidOut(segment);
    const QTextLine textLine = laid->layout.lineForTextPosition(int(pos - laid->segment.start));
    // A position the layout places on no line falls on the segment's last line.
    return {segment, textLine.isValid() ? textLine.lineNumber() : laid->lines - 1};
}

LongTextEdit::Spot LongTextEdit::lastSpot() const
{
    const qsizetype last = m_text.totalSegments() - 1;
    return {last, laidOut(last)->lines - 1};
}

LongTextEdit::Spot LongTextEdit::advance(Spot from, qsizetype count) const
{
    Spot spot = from;
    // The line is clamped first, since it may come from an earlier layout with more lines.
    spot.line = std::min(spot.line, laidOut(spot.segment)->lines - 1);
    const qsizetype total = m_text.totalSegments();
    while (count > 0) {
        const int lines = laidOut(spot.segment)->lines;
        const qsizetype room = lines - 1 - spot.line;
        if (count <= room) {
            spot.line += int(count);
            break;
        }
        if (spot.segment + 1 >= total) {
            spot.line = lines - 1;
            break;
        }
        count -= room + 1;
        spot = {spot.segment + 1, 0};
    }
    // A backward move works the same way, stopping at the text's first line.
    while (count < 0) {
        if (-count <= spot.line) {
            spot.line += int(count);
            break;
        }
        if (spot.segment == 0) {
            spot.line = 0;
            break;
        }
        count += spot.line + 1;
        spot.segment -= 1;
        spot.line = laidOut(spot.segment)->lines - 1;
    }
    return spot;
}

qsizetype LongTextEdit::positionAt(Spot spot, qreal x) const
{
    const auto laid = laidOut(spot.segment);
    const QTextLine textLine = laid->layout.lineAt(std::clamp(spot.line, 0, laid->lines - 1));
    if (!textLine.isValid())
        return laid->segment.start;
    int at = textLine.xToCursor(x);
    // The end of a segment inside a line is shown at the start of the next
    // one; a click past the end of this one stays on it.
    const auto [line, index] = m_text.segmentAt(spot.segment);
    if (at >= laid->segment.length && index + 1 < m_text.segmentCount(line))
        at = laid->layout.previousCursorPosition(int(laid->segment.length));
    return laid->segment.start + at;
}

qsizetype LongTextEdit::positionAt(QPoint point) const
{
    Spot spot = advance(m_top, 0);
    qreal bottom = topMargin() + lineHeight(spot);
    // This walks down line by line from the top line; a point below the text hits the last line.
    while (point.y() >= bottom) {
        const Spot next = advance(spot, 1);
        if (next == spot)
            break;
        spot = next;
        bottom += lineHeight(spot);
    }
    return positionAt(spot, point.x());
}

qreal LongTextEdit::caretX() const
{
    const Spot spot = spotOf(m_position);
    const auto laid = laidOut(spot.segment);
    // This is the column that Up, Down and page moves keep.
    return laid->layout.lineAt(spot.line).cursorToX(int(m_position - laid->segment.start));
}

// ---- Scrolling

void LongTextEdit::resetCounts()
{
    // Each segment counts one visual line until laidOut() measures it.
    m_lines.assign(size_t(m_text.totalSegments()), 1);
    rebuildSums();
}

void LongTextEdit::rebuildSums() const
{
    const size_t n = m_lines.size();
    m_sums.assign(n + 1, 0);
    // Builds the Fenwick tree in one pass. m_sums[i] holds the counts of segments i - lowbit(i)
    // through i - 1, with lowbit(i) = i & (~i + 1), and each node adds itself to its parent.
    // Counts {1, 2, 1, 3} give m_sums[1..4] = 1, 3, 1, 7.
    for (size_t i = 1; i <= n; ++i) {
        m_sums[i] += m_lines[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_sums[parent] += m_sums[i];
    }
    // The scroll bar is brought in line at the next paint or sync.
    m_scrollBarStale = true;
}

void LongTextEdit::noteLines(qsizetype segment, int lines) const
{
    // An unknown segment or an unchanged count leaves the tree as it is.
    if (segment < 0 || size_t(segment) >= m_lines.size() || m_lines[size_t(segment)] == lines)
        return;
    const qsizetype delta = lines - m_lines[size_t(segment)];
    m_lines[size_t(segment)] = lines;
    // The difference is added to every node covering the segment, walking up by lowbit.
    for (size_t i = size_t(segment) + 1; i < m_sums.size(); i += i & (~i + 1))
        m_sums[i] += delta;
    m_scrollBarStale = true;
}

qsizetype LongTextEdit::unitsBefore(qsizetype segment) const
{
    qsizetype sum = 0;
    // This sums the visual lines of segments 0 through segment - 1, walking down by lowbit.
    for (size_t i = size_t(segment); i > 0; i -= i & (~i + 1))
        sum += m_sums[i];
    return sum;
}

LongTextEdit::Spot LongTextEdit::spotAtUnit(qsizetype unit) const
{
    const size_t n = m_lines.size();
    size_t high = 1;
    while (high * 2 <= n)
        high *= 2;
    size_t at = 0;
    qsizetype rest = std::max<qsizetype>(unit, 0);
    for (size_t step = high; step > 0; step /= 2) {
        if (at + step <= n && m_sums[at + step] <= rest) {
            at += step;
            rest -= m_sums[at];
        }
    }
    // A unit past all lines gives the text's last line.
    if (at >= n)
        return {qsizetype(n) - 1, m_lines.back() - 1};
    return {qsizetype(at), int(std::min<qsizetype>(rest, m_lines[at] - 1))};
}

void LongTextEdit::syncScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    // The end of the bar shows the last line at the bottom, however tall
    // the lines there are; both are laid out before the counts are read.
    const Spot lowest = lowestTop();
    const int visible = visibleLines();
    // The guard stops scrollContentsBy(), which setValue() may call, from moving the top to the
    // unit the value stands for.
    m_settingScrollBar = true;
    // QScrollBar takes int, so the counts are clamped to INT_MAX.
    bar->setRange(0, int(std::clamp<qsizetype>(unitsBefore(lowest.segment) + lowest.line, 0, INT_MAX)));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
    bar->setValue(int(std::min<qsizetype>(unitsBefore(m_top.segment) + m_top.line, INT_MAX)));
    m_settingScrollBar = false;
    m_scrollBarStale = false;
}

void LongTextEdit::scrollContentsBy(int, int)
{
    if (m_settingScrollBar)
        return;
    // When the user scrolls, the top comes from the bar, and resizes stop following the caret.
    m_top = spotAtUnit(verticalScrollBar()->value());
    m_followsCaret = false;
    viewport()->update();
    updateMicroFocus();
}

void LongTextEdit::ensureCaretVisible()
{
    const Spot caret = spotOf(m_position);
    const qreal room = viewport()->height();
    // If the caret is above the top, it becomes the top line. If it is below the bottom, the top
    // moves to the highest line that still shows the caret's line whole.
    if (caret < m_top)
        m_top = caret;
    else if (yOf(caret) + lineHeight(caret) > room)
        m_top = topShowing(caret, room);
    m_followsCaret = true;
    syncScrollBar();
}

void LongTextEdit::clampTop()
{
    // A view that reaches below the last line takes in the lines above.
    const Spot lowest = lowestTop();
    if (lowest < m_top)
        m_top = lowest;
}

// ---- Keys

void LongTextEdit::moveVertically(qsizetype lines, bool keepAnchor)
{
    // The column is taken on the first of a run of vertical moves and kept through keepGoal.
    if (m_goalX < 0)
        m_goalX = caretX();
    const Spot from = spotOf(m_position);
    const Spot to = advance(from, lines);
    // On the first or last visual line, the caret goes to the start or the end of the text.
    if (to == from) {
        moveCaret(lines < 0 ? 0 : m_text.size(), keepAnchor, true);
        return;
    }
    moveCaret(positionAt(to, m_goalX), keepAnchor, true);
}

void LongTextEdit::movePage(int direction, bool keepAnchor)
{
    if (m_goalX < 0)
        m_goalX = caretX();
    // The caret and the top move by the same count, so the caret keeps its place in the view.
    // clampTop() then stops the view at the end of the text.
    const int lines = visibleLines() * direction;
    const Spot caret = advance(spotOf(m_position), lines);
    m_top = advance(m_top, lines);
    clampTop();
    moveCaret(positionAt(caret, m_goalX), keepAnchor, true);
}

bool LongTextEdit::editsText(const QKeyEvent *event)
{
    // A key with Control or Meta never edits here. Return, Enter, Backspace, Delete and printable
    // text do.
    if (hasCommandModifier(event))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return printable(event->text());
    }
}

// Claims the standard moves and edits and the Insert and Shift+Delete forms of copy, paste and
// cut. With no modifier beyond Shift or keypad, it also claims editing, arrow, Home, End and page
// keys and printable text.
bool LongTextEdit::handledKey(const QKeyEvent *event) const
{
    for (QKeySequence::StandardKey key : kMovesAndSelections) {
        if (event->matches(key))
            return true;
    }
    if (isKey(event, Qt::Key_Insert, Qt::ControlModifier) ||
        isKey(event, Qt::Key_Insert, Qt::ShiftModifier) || isKey(event, Qt::Key_Delete, Qt::ShiftModifier))
        return true;
    const Qt::KeyboardModifiers plain = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (plain != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return printable(event->text());
    }
}

bool LongTextEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override sends the key to keyPressEvent() instead of to a shortcut. The
        // event counts as handled either way.
        if (handledKey(key))
            key->accept();
        else
            key->ignore();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void LongTextEdit::keyPressEvent(QKeyEvent *event)
{
    // The body takes no tab characters: Tab moves the focus.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab) {
        event->ignore();
        return;
    }
    // On a read-only page, keys that would edit are taken and reported, not passed on.
    if (m_readOnly && editsText(event)) {
        event->accept();
        emit editRefused();
        return;
    }
    const auto is = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    const qsizetype end = m_text.size();

    if (is(QKeySequence::SelectAll)) {
        selectAll();
    } else if (is(QKeySequence::Copy) || isKey(event, Qt::Key_Insert, Qt::ControlModifier)) {
        copy();
    } else if (is(QKeySequence::Cut) || isKey(event, Qt::Key_Delete, Qt::ShiftModifier)) {
        cut();
    } else if (is(QKeySequence::Paste) || isKey(event, Qt::Key_Insert, Qt::ShiftModifier)) {
        paste();
    } else if (is(QKeySequence::MoveToNextChar)) {
        // With a selection, Right collapses it to its end and Left to its start, without stepping
        // further.
        moveCaret(hasSelection() ? selectionEnd() : nextCharacter(m_position, 1), false);
    } else if (is(QKeySequence::SelectNextChar)) {
        moveCaret(nextCharacter(m_position, 1), true);
    } else if (is(QKeySequence::MoveToPreviousChar)) {
        moveCaret(hasSelection() ? selectionStart() : nextCharacter(m_position, -1), false);
    } else if (is(QKeySequence::SelectPreviousChar)) {
        moveCaret(nextCharacter(m_position, -1), true);
    } else if (is(QKeySequence::MoveToNextLine) || is(QKeySequence::SelectNextLine)) {
        moveVertically(1, is(QKeySequence::SelectNextLine));
    } else if (is(QKeySequence::MoveToPreviousLine) || is(QKeySequence::SelectPreviousLine)) {
        moveVertically(-1, is(QKeySequence::SelectPreviousLine));
    } else if (is(QKeySequence::MoveToStartOfDocument) || is(QKeySequence::SelectStartOfDocument)) {
        moveCaret(0, is(QKeySequence::SelectStartOfDocument));
    } else if (is(QKeySequence::MoveToEndOfDocument) || is(QKeySequence::SelectEndOfDocument)) {
        moveCaret(end, is(QKeySequence::SelectEndOfDocument));
    } else if (is(QKeySequence::MoveToStartOfLine) || is(QKeySequence::SelectStartOfLine) ||
               is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::SelectEndOfLine)) {
        // Home and End act on the caret's visual line, not on the whole text line.
        const bool toEnd = is(QKeySequence::MoveToEndOfLine) || is(QKeySequence::SelectEndOfLine);
        const Spot spot = spotOf(m_position);
        const auto laid = laidOut(spot.segment);
        const QTextLine textLine = laid->layout.lineAt(spot.line);
        int at = textLine.textStart();
        if (toEnd) {
            at += textLine.textLength();
            const auto [line, index] = m_text.segmentAt(spot.segment);
            // Only the last visual line of a line's last segment keeps its true end.
            const bool lastOfLine = spot.line == laid->lines - 1 && index + 1 == m_text.segmentCount(line);
            // The end of a wrapped line is the start of the next: stay
            // before it.
            if (!lastOfLine && at > textLine.textStart())
                at = laid->layout.previousCursorPosition(at);
        }
        moveCaret(laid->segment.start + at,
                  is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectEndOfLine));
    } else if (is(QKeySequence::MoveToNextPage) || is(QKeySequence::SelectNextPage)) {
        movePage(1, is(QKeySequence::SelectNextPage));
    } else if (is(QKeySequence::MoveToPreviousPage) || is(QKeySequence::SelectPreviousPage)) {
        movePage(-1, is(QKeySequence::SelectPreviousPage));
    } else if (is(QKeySequence::MoveToNextWord) || is(QKeySequence::SelectNextWord)) {
        moveCaret(wordBoundary(m_position, 1), is(QKeySequence::SelectNextWord));
    } else if (is(QKeySequence::MoveToPreviousWord) || is(QKeySequence::SelectPreviousWord)) {
        moveCaret(wordBoundary(m_position, -1), is(QKeySequence::SelectPreviousWord));
    } else if (!hasCommandModifier(event) && event->key() == Qt::Key_Backspace) {
        deleteCharacter(-1);
    } else if (!hasCommandModifier(event) && event->key() == Qt::Key_Delete) {
        deleteCharacter(1);
    } else if (!hasCommandModifier(event) &&
               (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Return and Enter insert a bare '\n'.
        insertText(QString(u'\n'));
    } else if (!hasCommandModifier(event) && printable(event->text())) {
        insertText(event->text());
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Mouse

void LongTextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    // Shift+click extends the selection from its anchor.
    moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LongTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    QPoint point = event->position().toPoint();
    // Dragged past the top or the bottom: the view follows a line at a time.
    if (point.y() < 0)
        m_top = advance(m_top, -1);
    else if (point.y() >= viewport()->height())
        m_top = advance(m_top, 1);
    // The point is clamped into the view, so the position comes from a line on screen.
    point.setY(std::clamp(point.y(), 0, std::max(0, viewport()->height() - 1)));
    moveCaret(positionAt(point), true);
}

void LongTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    // Where the system has a selection clipboard, a finished mouse selection goes there too.
    if (event->button() == Qt::LeftButton && hasSelection() &&
        QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
}

void LongTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype pos = positionAt(event->position().toPoint());
    const QString &t = m_text.text();
    const qsizetype line = m_text.lineOf(pos);
    const qsizetype lineStart = m_text.lineStart(line), lineEnd = m_text.lineEnd(line);
    const auto [from, to] = aroundIn(m_text, pos, lineStart, lineEnd);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, QStringView(t).mid(from, to - from));
    finder.setPosition(pos - from);
    // On a boundary the word starts at pos. Otherwise it starts at the boundary before, or at the
    // stretch's start.
    qsizetype start = pos - from;
    if (!finder.isAtBoundary())
        start = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    finder.setPosition(pos - from);
    qsizetype stop = finder.toNextBoundary();
    // With no boundary after pos, the word ends at the stretch's end.
    if (stop < 0)
        stop = to - from;
    // The double click's own press does not go on as a drag.
    m_dragging = false;
    setSelection(from + start, from + stop);
}

// ---- Menu

QMenu *LongTextEdit::createStandardContextMenu()
{
    // The items, their captions and their shortcut hints are a plain text
    // field's own, so a page reads the same menu on either side of the
    // plain field's limits: a plain field in the same mode, made for the
    // purpose, gives its menu, and each item is turned to this field. An
    // item this field has no use for is left out.
    QPlainTextEdit model;
    model.setReadOnly(m_readOnly);
    model.setUndoRedoEnabled(false);
    QMenu *menu = model.createStandardContextMenu();
    // The menu is reparented to this field, keeping its window flags, so it outlives the local
    // model.
    menu->setParent(this, menu->windowFlags());
    const bool editable = !m_readOnly;
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    const bool pasteable = editable && clip && clip->hasText();
    // Items are matched by the object names the plain field gives its actions.
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        const QString name = item->objectName();
        // No undo of its own: the diary's undo is in its menu.
        if (name == u"edit-undo" || name == u"edit-redo") {
            item->setEnabled(false);
        } else if (name == u"edit-cut") {
            item->setEnabled(editable && hasSelection());
            connect(item, &QAction::triggered, this, &LongTextEdit::cut);
        } else if (name == u"edit-copy") {
            item->setEnabled(hasSelection());
            connect(item, &QAction::triggered, this, &LongTextEdit::copy);
        } else if (name == u"edit-paste") {
            item->setEnabled(pasteable);
            connect(item, &QAction::triggered, this, &LongTextEdit::paste);
        } else if (name == u"edit-delete") {
            item->setEnabled(editable && hasSelection());
            connect(item, &QAction::triggered, this, &LongTextEdit::removeSelectedText);
        } else if (name == u"select-all") {
            item->setEnabled(m_text.size() > 0);
            connect(item, &QAction::triggered, this, &LongTextEdit::selectAll);
        } else {
            menu->removeAction(item);
            delete item;
        }
    }
    return menu;
}

void LongTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu deletes itself once closed; popup() does not wait for it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// ---- Painting and state

void LongTextEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const qsizetype total = m_text.totalSegments();
    const qsizetype selStart = selectionStart(), selEnd = selectionEnd();
    const Spot caret = spotOf(m_position);
    // While a preedit shows, the caret is drawn even in the off half of a blink.
    const bool drawCaret = hasFocus() && (m_caretOn || !m_preedit.isEmpty());
    const auto top = laidOut(m_top.segment);
    // Drawing starts above the view by the top line's offset in its segment, as in yOf().
    qreal y = topMargin() - top->layout.lineAt(std::min(m_top.line, top->lines - 1)).y();
    for (qsizetype segment = m_top.segment; segment < total && y < area.height(); ++segment) {
        const auto laid = laidOut(segment);
        const LongText::Segment bounds = laid->segment;
        QList<QTextLayout::FormatRange> selections;
        // The selection is clipped to each segment and made relative to its start.
        if (selStart < bounds.end() && selEnd > bounds.start) {
            QTextLayout::FormatRange range;
            range.start = int(std::max(selStart, bounds.start) - bounds.start);
            range.length = int(std::min(selEnd, bounds.end()) - bounds.start) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        const QPointF origin(0, y);
        laid->layout.draw(&painter, origin, selections, QRectF(area));
        if (drawCaret && segment == caret.segment) {
            // With a preedit, the caret stands at the preedit's own cursor inside it.
            const int at = int(m_position - bounds.start) + (m_preedit.isEmpty() ? 0 : m_preeditCursor);
            laid->layout.drawCursor(&painter, origin, at, 1);
        }
        y += laid->height;
    }
    // Laying out during this paint may have changed the counts, so the bar catches up here.
    if (m_scrollBarStale)
        syncScrollBar();
}

void LongTextEdit::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A view that follows the caret keeps it in sight (a page opened at its
    // end before the field had its height); one that grows below the last
    // line takes in the lines above.
    if (m_followsCaret)
        ensureCaretVisible();
    clampTop();
    syncScrollBar();
    updateMicroFocus();
}

void LongTextEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // A font change alters every layout, so the counts go back to estimates.
        forgetLayouts();
        resetCounts();
        syncScrollBar();
        viewport()->update();
        updateMicroFocus();
    }
    QAbstractScrollArea::changeEvent(event);
}

void LongTextEdit::startBlink()
{
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    m_caretOn = true;
    // The caret toggles every half flash time. A flash time of zero or less, or no focus, leaves
    // it steady. Each call restarts the cycle with the caret shown, so it stays visible while
    // typing.
    if (flash > 0 && hasFocus())
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void LongTextEdit::focusInEvent(QFocusEvent *event)
{
    startBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void LongTextEdit::focusOutEvent(QFocusEvent *event)
{
    m_blink.stop();
    // The caret is hidden while the field has no focus.
    m_caretOn = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void LongTextEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

// ---- Input method

void LongTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    // A replacement is taken relative to the caret only when no selection stands. Otherwise the
    // commit string replaces the selection.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 && !hasSelection()) {
            const qsizetype from =
                std::clamp<qsizetype>(m_position + event->replacementStart(), 0, m_text.size());
            const qsizetype length = std::min<qsizetype>(event->replacementLength(), m_text.size() - from);
            // The old preedit goes before the edit, so layouts made after it do not show it.
            m_preedit.clear();
            replaceRange(from, length, withNewlines(event->commitString()));
        } else {
            m_preedit.clear();
            insertText(event->commitString());
        }
    }
    m_preedit = event->preeditString();
    // The preedit's cursor defaults to its end; a Cursor attribute places it elsewhere.
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            m_preeditCursor = std::clamp(attribute.start, 0, int(m_preedit.size()));
    }
    // Only the caret's segment holds the preedit, so only its layout is made again.
    m_layouts.remove(segmentOf(m_position));
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

QRectF LongTextEdit::caretRect() const
{
    const Spot caret = spotOf(m_position);
    const auto laid = laidOut(caret.segment);
    // A preedit is laid out in the caret's segment, in front of the caret;
    // its own cursor may stand on the next visual line.
    const int at = int(m_position - laid->segment.start) + (m_preedit.isEmpty() ? 0 : m_preeditCursor);
    QTextLine line = laid->layout.lineForTextPosition(at);
    if (!line.isValid())
        line = laid->layout.lineAt(laid->lines - 1);
    // A caret line above the view is placed at its top edge.
    const qreal top = std::max<qreal>(0, yOf({caret.segment, line.lineNumber()}));
    return QRectF(line.cursorToX(at), top, 1, lineHeight({caret.segment, line.lineNumber()}));
}

QVariant LongTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QString &t = m_text.text();
    const qsizetype line = m_text.lineOf(m_position);
    const qsizetype lineStart = m_text.lineStart(line), lineEnd = m_text.lineEnd(line);
    // Positions given to the input method are relative to the stretch around the caret, since a
    // line may be megabytes long. The anchor is clamped into that stretch.
    const auto [from, to] = aroundIn(m_text, m_position, lineStart, lineEnd);
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        // The rectangle moves from viewport to widget coordinates.
        return caretRect().toRect().translated(viewport()->pos());
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_position - from);
    case Qt::ImAnchorPosition:
        return int(std::clamp(m_anchor, from, to) - from);
    case Qt::ImSurroundingText:
        return t.mid(from, to - from);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImAbsolutePosition:
        // This is the only position given in whole-text terms.
        return m_position;
    case Qt::ImHints:
        return int(inputMethodHints());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
