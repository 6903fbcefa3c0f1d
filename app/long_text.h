#pragma once

#include <QString>

#include <vector>

// The text of a page too large for a QTextDocument: one QString with '\n'
// between lines and the start of every line, so a position finds its line
// and a line its position by binary search, and an edit costs a memmove of
// the text and a shift of the line starts behind it.
//
// A line longer than kSegment is shown as consecutive segments, each begun
// on a new visual line, so that no layout ever holds more than one segment.
// The breaks are for display only; the text keeps its lines as they are.
// Segments are numbered through the whole text (a line's first segment
// follows the previous line's last), which gives the view one scale for
// scrolling whatever the shape of the lines.
class LongText
{
public:
    static constexpr qsizetype kSegment = 4096;

    struct Segment
    {
        qsizetype start = 0; // position in text()
        qsizetype length = 0;
        qsizetype end() const { return start + length; }
    };

    LongText();

    void set(const QString &text);
    const QString &text() const { return m_text; }
    // Takes `same`, a copy of the text of its own (same characters), as
    // the storage, so that the next edit changes it in place instead of
    // copying a text still shared with the caller of set().
    void adoptStorage(const QString &same);
    qsizetype size() const { return m_text.size(); }

    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    qsizetype lineStart(qsizetype line) const { return m_starts[size_t(line)]; }
    // Without the '\n' that ends it.
    qsizetype lineLength(qsizetype line) const;
    qsizetype lineEnd(qsizetype line) const { return lineStart(line) + lineLength(line); }
    // The line holding pos, for pos in [0, size()].
    qsizetype lineOf(qsizetype pos) const;

    // Replaces [from, from + length) by inserted, taken as it is.
    void replace(qsizetype from, qsizetype length, const QString &inserted);

    // At least one, also for an empty line.
    qsizetype segmentCount(qsizetype line) const;
    Segment segment(qsizetype line, qsizetype index) const;
    // The segment of line that holds pos; the end of a segment belongs to
    // the next one, the end of the line to its last.
    qsizetype segmentOf(qsizetype line, qsizetype pos) const;

    // Numbering of all segments in text order.
    qsizetype totalSegments() const;
    qsizetype firstSegmentOf(qsizetype line) const;
    // The line of a segment number, and the segment's index in that line.
    std::pair<qsizetype, qsizetype> segmentAt(qsizetype number) const;

private:
    // A boundary one unit before a low surrogate that follows a high one
    // moves back a unit, so boundaries are cut one unit short of kSegment
    // apart and no segment ends up longer than kSegment.
    static constexpr qsizetype kStep = kSegment - 1;

    qsizetype boundary(qsizetype line, qsizetype index) const;
    void indexLongLines(qsizetype firstLine, qsizetype lastLine);
    void sumLongLines(size_t fromEntry);

    QString m_text;
    std::vector<qsizetype> m_starts;
    // Lines of more than one segment, in line order, with the count of extra
    // segments they and all long lines before them add to the numbering.
    struct LongLine
    {
        qsizetype line;
        qsizetype extra;
        qsizetype extraThrough;
    };
    std::vector<LongLine> m_long;
};
