/*
 * Keeps a page's text with a sorted table of line starts and a sorted list of the lines that need
 * more than one display segment. set() builds both tables afresh. replace() patches only the
 * starts of the edited lines and shifts those behind by the change in length, then measures the
 * long lines among the edited ones again and redoes the running sums of extra segments from there
 * on. firstSegmentOf() and segmentAt() then search the long lines alone, so a text of short lines
 * costs nothing beyond its line starts.
 */
#include "app/long_text.h"

#include <algorithm>

LongText::LongText()
{
    // Even an empty text has one line starting at 0, so lineCount() is never zero.
    m_starts.push_back(0);
}

void LongText::set(const QString &text)
{
    m_text = text;
    m_starts.clear();
    m_starts.push_back(0);
    // Each '\n' starts a line one unit after it: "ab\ncd" gives starts {0, 3}. A text ending in
    // '\n' gets a last, empty line.
    for (qsizetype at = m_text.indexOf(u'\n'); at >= 0; at = m_text.indexOf(u'\n', at + 1))
        m_starts.push_back(at + 1);
    m_long.clear();
    indexLongLines(0, lineCount() - 1);
    sumLongLines(0);
}

qsizetype LongText::lineLength(qsizetype line) const
{
    const size_t next = size_t(line) + 1;
    // A line ends one unit before the next start, where its '\n' stands; the last line ends with
    // the text. In "ab\ncd" both lines have length 2.
    const qsizetype end = next < m_starts.size() ? m_starts[next] - 1 : m_text.size();
    return end - m_starts[size_t(line)];
}

qsizetype LongText::lineOf(qsizetype pos) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    return qsizetype(after - m_starts.begin()) - 1;
}

void LongText::replace(qsizetype from, qsizetype length, const QString &inserted)
{
    from = std::clamp<qsizetype>(from, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - from);
    // Both ends are found before the text changes. The starts of lines firstLine + 1 through
    // lastLine lie in the removed range and go.
    const qsizetype firstLine = lineOf(from);
    const qsizetype lastLine = lineOf(from + length);

    m_text.replace(from, length, inserted);

    std::vector<qsizetype> added;
    // The inserted '\n's give starts already in their final places, since nothing before from
    // moves.
    for (qsizetype at = inserted.indexOf(u'\n'); at >= 0; at = inserted.indexOf(u'\n', at + 1))
        added.push_back(from + at + 1);
    const auto removedBegin = m_starts.begin() + firstLine + 1;
    const auto removedEnd = m_starts.begin() + lastLine + 1;
    const qsizetype removed = lastLine - firstLine;
    const qsizetype addedCount = qsizetype(added.size());
    auto rest = m_starts.begin();
    // With as many starts removed as added they are overwritten in place. Replacing "b\nc" in
    // "ab\ncd" by "X" instead removes start 3, adds none and leaves {0} for "aXd".
    if (addedCount == removed) {
        rest = std::copy(added.begin(), added.end(), removedBegin);
    } else {
        // The index is taken before erase and insert, which invalidate iterators.
        const size_t restIndex = size_t(firstLine + 1 + addedCount);
        m_starts.erase(removedBegin, removedEnd);
        m_starts.insert(m_starts.begin() + firstLine + 1, added.begin(), added.end());
        rest = m_starts.begin() + qsizetype(restIndex);
    }
    const qsizetype delta = inserted.size() - length;
    if (delta != 0) {
        for (auto it = rest; it != m_starts.end(); ++it)
            *it += delta;
    }

    // The long lines among the edited ones are found again; those behind
    // them move by the change in line count.
    const auto isEdited = [&](const LongLine &l) { return l.line >= firstLine && l.line <= lastLine; };
    const auto firstEdited =
        std::lower_bound(m_long.begin(), m_long.end(), firstLine,
                         [](const LongLine &l, qsizetype line) { return l.line < line; });
    const size_t firstEntry = size_t(firstEdited - m_long.begin());
    auto afterEdited = firstEdited;
    while (afterEdited != m_long.end() && isEdited(*afterEdited))
        ++afterEdited;
    m_long.erase(firstEdited, afterEdited);
    const qsizetype lineShift = addedCount - removed;
    // Entries behind the edit move by the change in line count, so they stay sorted once the new
    // entries go in at firstEntry.
    if (lineShift != 0) {
        for (size_t i = firstEntry; i < m_long.size(); ++i)
            m_long[i].line += lineShift;
    }
    // The edited stretch now covers lines firstLine through firstLine + addedCount.
    indexLongLines(firstLine, firstLine + addedCount);
    sumLongLines(firstEntry);
}

qsizetype LongText::segmentCount(qsizetype line) const
{
    const qsizetype length = lineLength(line);
    // kStep is 4095. A line of 4095 units is one segment, 4096 through 8190 give two, and 8191
    // gives three.
    return length <= kStep ? 1 : (length + kStep - 1) / kStep;
}

qsizetype LongText::boundary(qsizetype line, qsizetype index) const
{
    if (index <= 0)
        return lineStart(line);
    if (index >= segmentCount(line))
        return lineEnd(line);
    const qsizetype at = lineStart(line) + index * kStep;
    // A boundary between the halves of a surrogate pair moves back one unit, so the pair stays
    // whole in the later segment.
    if (m_text.at(at).isLowSurrogate() && m_text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

LongText::Segment LongText::segment(qsizetype line, qsizetype index) const
{
    const qsizetype start = boundary(line, index);
    return {start, boundary(line, index + 1) - start};
}

qsizetype LongText::segmentOf(qsizetype line, qsizetype pos) const
{
    const qsizetype count = segmentCount(line);
    // Division guesses the segment. A boundary may sit one unit early, so the guess moves by at
    // most one either way. A pos equal to a boundary goes to the later segment, and the clamp
    // keeps the line's end in its last segment.
    qsizetype index = std::clamp<qsizetype>((pos - lineStart(line)) / kStep, 0, count - 1);
    if (index > 0 && pos < boundary(line, index))
        --index;
    else if (index + 1 < count && pos >= boundary(line, index + 1))
        ++index;
    return index;
}

qsizetype LongText::totalSegments() const
{
    return lineCount() + (m_long.empty() ? 0 : m_long.back().extraThrough);
}

qsizetype LongText::firstSegmentOf(qsizetype line) const
{
    const auto it = std::lower_bound(m_long.begin(), m_long.end(), line,
                                     [](const LongLine &l, qsizetype n) { return l.line < n; });
    return line + (it == m_long.begin() ? 0 : std::prev(it)->extraThrough);
}

std::pair<qsizetype, qsizetype> LongText::segmentAt(qsizetype number) const
{
    number = std::clamp<qsizetype>(number, 0, totalSegments() - 1);
    // The last long line whose first segment is at or before number.
    const auto firstOf = [this](size_t entry) {
        // An entry's first segment is its line number plus the extra segments of all long lines
        // before it.
        return m_long[entry].line + (entry == 0 ? 0 : m_long[entry - 1].extraThrough);
    };
    size_t lo = 0, hi = m_long.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (firstOf(mid) <= number)
            lo = mid + 1;
        else
            hi = mid;
    }
    // If no long line starts at or before number, segments and lines match one to one.
    if (lo == 0)
        return {number, 0};
    const size_t entry = lo - 1;
    const qsizetype first = firstOf(entry);
    if (number <= first + m_long[entry].extra)
        return {m_long[entry].line, number - first};
    return {number - m_long[entry].extraThrough, 0};
}

void LongText::indexLongLines(qsizetype firstLine, qsizetype lastLine)
{
    std::vector<LongLine> found;
    // This needs m_long to hold no entry for these lines yet; set() and replace() clear them
    // first. extraThrough is left for sumLongLines() to fill.
    for (qsizetype line = firstLine; line <= lastLine; ++line) {
        if (lineLength(line) > kStep)
            found.push_back({line, segmentCount(line) - 1, 0});
    }
    if (found.empty())
        return;
    const auto at = std::lower_bound(m_long.begin(), m_long.end(), firstLine,
                                     [](const LongLine &l, qsizetype n) { return l.line < n; });
    m_long.insert(at, found.begin(), found.end());
}

void LongText::sumLongLines(size_t fromEntry)
{
    // The running total carries on from the entry before fromEntry.
    qsizetype through = fromEntry == 0 ? 0 : m_long[fromEntry - 1].extraThrough;
    for (size_t i = fromEntry; i < m_long.size(); ++i) {
        m_long[i].extra = segmentCount(m_long[i].line) - 1;
        through += m_long[i].extra;
        m_long[i].extraThrough = through;
    }
}

void LongText::adoptStorage(const QString &same)
{
    // A text of another length cannot hold the same characters, so such a copy is dropped.
    if (same.size() == m_text.size())
        m_text = same;
}
