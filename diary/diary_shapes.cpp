#include "diary/diary_shapes.h"

#include "app/long_text_edit.h"
#include "diary/large_page.h"
#include "diary/page_file.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

LineShape::LineShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::setLine(const QLine &line)
{
    m_line = line;
    place();
}

void LineShape::setPen(int width, const QColor &color)
{
    m_width = width;
    m_color = color;
    place();
}

void LineShape::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void LineShape::place()
{
    const QRect box = QRect(m_line.p1(), m_line.p2()).normalized();
    setGeometry(box.adjusted(-m_width, -m_width, m_width, m_width));
    update();
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_line.translated(-pos()));
}

BodyEdit::BodyEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Made at once and kept hidden, so that the window wires it once.
    m_large = new LongTextEdit(viewport());
    m_large->hide();
    connect(m_large, &LongTextEdit::editRefused, this, &BodyEdit::editRefused);
}

void BodyEdit::setHeld(bool held)
{
    if (held == isReadOnly())
        return;
    setReadOnly(held);
    if (held)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void BodyEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_showsLarge) {
        forwardToLarge(event);
        return;
    }
    // A page takes no tab characters. Tab moves the focus when the window
    // has another control for it; the body is the only one, and Qt would
    // then type the key into the page.
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tabKey && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->ignore();
        return;
    }
    if (isReadOnly() && LongTextEdit::editsText(event)) {
        event->accept();
        emit editRefused();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BodyEdit::forwardToLarge(QEvent *event)
{
    // A key the large field leaves goes on to its parents, this field
    // among them, and from here on up it has been already.
    if (m_forwarding) {
        event->ignore();
        return;
    }
    m_forwarding = true;
    QApplication::sendEvent(m_large, event);
    m_forwarding = false;
    event->accept();
}

void BodyEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (m_showsLarge) {
        forwardToLarge(event);
        return;
    }
    QPlainTextEdit::keyReleaseEvent(event);
}

void BodyEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_showsLarge) {
        forwardToLarge(event);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool BodyEdit::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        m_large->setGeometry(viewport()->rect());
    return QPlainTextEdit::viewportEvent(event);
}

QString BodyEdit::pageText() const
{
    if (m_showsLarge)
        return m_large->toPlainText();
    // The field keeps line ends as paragraph (and, when pasted, line)
    // separators; the page has "\n".
    return normalizeBody(document()->toRawText());
}

void BodyEdit::showPageText(const QString &text, bool caretAtEnd)
{
    const bool large = LargePage::tooLargeForPlainField(text);
    const bool focused = hasFocus() || m_large->hasFocus();
    if (large) {
        // The plain field lets go of the page shown before, and its scroll
        // bar gives way to the large field's own.
        setPlainText(QString());
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_large->setGeometry(viewport()->rect());
        m_large->setReadOnly(isReadOnly());
        m_large->setPlainText(text);
        // Shown first: the lines above the caret fill the view only once
        // the field knows its height.
        m_large->show();
        if (caretAtEnd)
            m_large->moveCaretToEnd();
        setFocusProxy(m_large);
        m_showsLarge = true;
        if (focused)
            m_large->setFocus();
        return;
    }
    if (m_showsLarge) {
        m_showsLarge = false;
        setFocusProxy(nullptr);
        m_large->hide();
        m_large->setPlainText(QString());
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        if (focused)
            setFocus();
    }
    setPlainText(text);
    // The field lays out only the lines around the caret, so the caret may
    // stand at the end of a long page.
    QTextCursor cursor = textCursor();
    cursor.movePosition(caretAtEnd ? QTextCursor::End : QTextCursor::Start);
    setTextCursor(cursor);
}

QString BodyEdit::selectedPageText() const
{
    if (m_showsLarge)
        return m_large->selectedText();
    return normalizeBody(textCursor().selectedText());
}

qsizetype BodyEdit::pageSelectionEnd() const
{
    if (m_showsLarge)
        return m_large->selectionEnd();
    return textCursor().selectionEnd();
}

void BodyEdit::selectInPage(qsizetype from, qsizetype to)
{
    if (m_showsLarge) {
        m_large->setSelection(from, to);
        return;
    }
    const qsizetype last = document()->characterCount() - 1;
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(qBound(qsizetype(0), from, last)));
    cursor.setPosition(static_cast<int>(qBound(qsizetype(0), to, last)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void BodyEdit::insertInPage(const QString &text)
{
    if (m_showsLarge) {
        m_large->insertText(text);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void BodyEdit::selectWholePage()
{
    if (m_showsLarge) {
        m_large->selectAll();
        return;
    }
    selectAll();
}

void BodyEdit::setBodyAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    m_large->setAlignment(alignment);
}
