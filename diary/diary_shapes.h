#pragma once

#include <QColor>
#include <QLine>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class LongTextEdit;

// The drawn pieces of the diary window besides the filled boxes
// (app/controls.h): straight strokes and the body field.

// A stroke between two points given in the parent's coordinates. It takes
// no pointer events, so a press goes to whatever lies beneath it.
class LineShape : public QWidget
{
    Q_OBJECT
public:
    explicit LineShape(QWidget *parent = nullptr);

    void setLine(const QLine &line);
    QLine line() const { return m_line; }
    void setPen(int width, const QColor &color);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLine m_line;
    int m_width = 1;
    QColor m_color = Qt::black;
};

// The page body: plain text in one font, no undo of its own (the diary's
// undo works on whole saved pages, through the menu), and Tab moves the
// focus instead of entering the text. A plain text field lays out only the
// lines it shows, so a long page turns and scrolls without laying out the
// whole of it; the font, its style, the colours and the alignment are the
// whole body's. A page too large for it (diary/large_page.h) is shown in a
// large page field, this field's sibling in the window, laid over it in the
// same place while this one stands empty beneath: the pointer, the keys and
// the input method reach whichever of the two the user sees, and what
// either leaves goes on to the window, never to the other. The page
// functions below answer from whichever field shows the page.
class BodyEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit BodyEdit(QWidget *parent = nullptr);
    ~BodyEdit() override;

    // Shows a page too large to edit: read only, yet the caret still moves
    // and selects from the keyboard, and the menus' commands still reach
    // the window.
    void setHeld(bool held);
    bool held() const { return isReadOnly(); }

    // The page as it stands in the field, "\n" between lines. Characters
    // come back as they were put in (a no-break space stays one).
    QString pageText() const;
    // Puts a page in, the caret at its start or at its end; a page too
    // large for the plain field goes to the large page field.
    void showPageText(const QString &text, bool caretAtEnd);
    bool showsLarge() const { return m_showsLarge; }
    LongTextEdit *largeField() const;
    // The selection, "\n" between lines, and where it ends.
    QString selectedPageText() const;
    qsizetype pageSelectionEnd() const;
    // Selects from `from` to `to` (clamped to the page) and shows it.
    void selectInPage(qsizetype from, qsizetype to);
    // Program edits: `text` in place of the selection.
    void insertInPage(const QString &text);
    void selectWholePage();
    void setBodyAlignment(Qt::Alignment alignment);

signals:
    // A key that would have typed into a held page.
    void editRefused();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The large field takes this field's place, font and colours.
    void placeLarge();

    QPointer<LongTextEdit> m_large;
    bool m_showsLarge = false;
};
