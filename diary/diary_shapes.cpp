#include "diary/diary_shapes.h"

#include "app/long_text_edit.h"
#include "diary/large_page.h"
#include "diary/page_file.h"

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
    // Made at once and kept hidden, so that the window wires it once. Made
    // right after this field, it lies just above it among the window's
    // controls, where this field lies among them.
    m_large = new LongTextEdit(parent);
    m_large->hide();
    connect(m_large, &LongTextEdit::editRefused, this, &BodyEdit::editRefused);
}

BodyEdit::~BodyEdit()
{
    delete m_large;
}

LongTextEdit *BodyEdit::largeField() const
{
    return m_large;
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

bool BodyEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (m_large) {
            m_large->setParent(parentWidget());
            m_large->setVisible(m_showsLarge && !isHidden());
            placeLarge();
        }
        break;
    // Shown or hidden of its own (not with the window): the large field
    // follows while it shows the page.
    case QEvent::ShowToParent:
        if (m_large && m_showsLarge)
            m_large->show();
        break;
    case QEvent::HideToParent:
        if (m_large)
            m_large->hide();
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

void BodyEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeLarge();
}

void BodyEdit::moveEvent(QMoveEvent *event)
{
    QPlainTextEdit::moveEvent(event);
    placeLarge();
}

void BodyEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        placeLarge();
}

bool BodyEdit::viewportEvent(QEvent *event)
{
    // The page's colour is the viewport's.
    if (event->type() == QEvent::PaletteChange)
        placeLarge();
    return QPlainTextEdit::viewportEvent(event);
}

void BodyEdit::placeLarge()
{
    if (!m_large)
        return;
    m_large->setGeometry(geometry());
    m_large->setFont(font());
    // Every role set, so none is taken from the window instead: the page's
    // colour is the viewport's own, the text's this field's.
    const QPalette page = viewport()->palette();
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                own.setBrush(g, r, page.brush(g, r));
        }
    }
    m_large->setPalette(own);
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
        // The plain field lets go of the page shown before.
        setPlainText(QString());
        placeLarge();
        m_large->setReadOnly(isReadOnly());
        m_large->setPlainText(text);
        // Shown first: the lines above the caret fill the view only once
        // the field knows its height.
        m_large->setVisible(!isHidden());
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
