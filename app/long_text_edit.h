#pragma once

#include "app/long_text.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QTextLayout>

#include <memory>
#include <vector>

class QMenu;

// A plain-text field for pages too large for a QTextDocument: the text is a
// LongText, and only the segments on screen (and those a key or a scroll
// reaches) are laid out. It looks and answers the keys as the body does.
//
// The vertical scroll bar counts visual lines in the segments laid out so
// far and one line for every other segment, as a plain text field counts a
// block it has not laid out yet; the view itself keeps its place as a
// segment and a visual line within it, so a count that changes does not
// move what is shown.
class LongTextEdit : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Around the text, as a plain text field's document margin: a page
    // stands in the same place on either side of the plain field's limits.
    static constexpr qreal kMargin = 4;

    explicit LongTextEdit(QWidget *parent = nullptr);
    ~LongTextEdit() override;

    // Replaces everything; the caret goes to the start, scrolled to the top.
    void setPlainText(const QString &text);
    QString toPlainText() const { return m_text.text(); }
    qsizetype length() const { return m_text.size(); }

    // Read only: the caret still moves and selects, nothing edits.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    qsizetype position() const { return m_position; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_anchor, m_position); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_position); }
    bool hasSelection() const { return m_anchor != m_position; }
    QString selectedText() const;
    void setSelection(qsizetype anchor, qsizetype position);
    void moveCaretToStart();
    void moveCaretToEnd();

    // Replaces the selection; every kind of line end becomes '\n'.
    void insertText(const QString &text);
    void removeSelectedText();

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The menu a right click opens: a plain text field's items, with their
    // captions, acting on this field. The caller owns it.
    QMenu *createStandardContextMenu();

    // A key that types, breaks or deletes, as against one that moves or
    // selects (or a command's key, with Ctrl).
    static bool editsText(const QKeyEvent *event);

public slots:
    void cut();
    void copy();
    void paste();
    void selectAll();

signals:
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();
    // A key that would type, break or delete reached a read-only field.
    void editRefused();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // One segment laid out at the viewport's width less the margins, each
    // line below the one before by its own height (a line in a fallback
    // font may be taller than the field's font), from 0.
    struct Laid
    {
        LongText::Segment segment;
        QTextLayout layout;
        int lines = 1;
        qreal height = 0;
    };
    // A visual line: a segment number and a line of its layout.
    struct Spot
    {
        qsizetype segment = 0;
        int line = 0;
        auto operator<=>(const Spot &) const = default;
    };

    std::shared_ptr<const Laid> laidOut(qsizetype segment) const;
    Spot lastSpot() const;
    void forgetLayouts();
    // Whole lines from the top of the view that fit in it, at least one.
    int visibleLines() const;
    qreal lineHeight(Spot spot) const;
    // The top margin shows above the first line only.
    qreal topMargin() const;
    // The top of a visual line in the view; a line below the view gives a
    // value past its bottom, one above it a negative value.
    qreal yOf(Spot spot) const;
    // The highest top of the view that still shows the whole of `bottom`
    // within `room` pixels.
    Spot topShowing(Spot bottom, qreal room) const;
    // The top of the view scrolled to the end.
    Spot lowestTop() const;
    // Where the caret (in the preedit, while there is one) is drawn.
    QRectF caretRect() const;
    qsizetype segmentOf(qsizetype pos) const;
    Spot spotOf(qsizetype pos) const;
    // Walks count visual lines (back when negative), stopping at either end.
    Spot advance(Spot from, qsizetype count) const;
    qsizetype positionAt(Spot spot, qreal x) const;
    qsizetype positionAt(QPoint point) const;
    qreal caretX() const;

    void moveCaret(qsizetype pos, bool keepAnchor, bool keepGoal = false);
    void moveVertically(qsizetype lines, bool keepAnchor);
    void movePage(int direction, bool keepAnchor);
    qsizetype wordBoundary(qsizetype pos, int direction) const;
    qsizetype nextCharacter(qsizetype pos, int direction) const;
    void replaceRange(qsizetype from, qsizetype length, const QString &text);
    void deleteCharacter(int direction);
    bool handledKey(const QKeyEvent *event) const;

    void prepareOwnCopy();
    void ensureCaretVisible();
    void clampTop();
    void syncScrollBar();
    void noteLines(qsizetype segment, int lines) const;
    void resetCounts();
    void startBlink();

    LongText m_text;
    qsizetype m_position = 0;
    qsizetype m_anchor = 0;
    bool m_readOnly = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    qreal m_goalX = -1;
    Spot m_top;
    QString m_preedit;
    int m_preeditCursor = 0;

    // Visual lines per segment and their sums (a Fenwick tree), one per
    // segment number; a segment not laid out counts one.
    mutable std::vector<int> m_lines;
    mutable std::vector<qsizetype> m_sums;
    qsizetype unitsBefore(qsizetype segment) const;
    Spot spotAtUnit(qsizetype unit) const;
    void rebuildSums() const;

    mutable QHash<qsizetype, std::shared_ptr<const Laid>> m_layouts;
    mutable int m_layoutWidth = -1;
    mutable bool m_scrollBarStale = false;
    bool m_settingScrollBar = false;
    // Bumped by every setPlainText(), so that a copy made for an earlier
    // text is never taken for the text shown.
    quint64 m_textSerial = 0;
    // The view follows the caret (it was last placed to show it); a scroll
    // of its own leaves the caret where it is.
    bool m_followsCaret = true;
    bool m_caretOn = false;
    bool m_dragging = false;
    QBasicTimer m_blink;
};
