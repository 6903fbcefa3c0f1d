#include "diary/text_window.h"

#include "app/app.h"
#include "app/controls.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/the_diary.h"
#include "diary/window_paint.h"
#include "menus/menu.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

TextWindow *TextWindow::s_instance = nullptr;

TextWindow *TextWindow::instance()
{
    if (!s_instance) {
        s_instance = new TextWindow(theDiary());
        s_instance->Open();
    }
    return s_instance;
}

bool TextWindow::exists()
{
    return s_instance != nullptr;
}

TextWindow::TextWindow(Diary &diary) : m_diary(diary), m_session(&diary.session())
{
    m_diary.setPageView(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u"textWindow"_s);
    setWindowTitle(u"Diary"_s);
    // No close box: the diary is closed through its menu, which runs the
    // whole quit sequence. Zoom and minimise stay.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(353, 150);
    setMaximumSize(1016, 720);

    setMenuBar(Menu::instance()->createMenuBar(this));

    m_canvas = new QWidget(this);
    m_canvas->setObjectName(u"textWindowCanvas"_s);
    m_canvas->setMouseTracking(true);
    m_canvas->installEventFilter(this);
    WindowPaint::setBackground(m_canvas, QColor(0xFF, 0xD0, 0x72));
    setCentralWidget(m_canvas);
    createControls();
    resize(kDesignWidth, kDesignHeight);
}

TextWindow::~TextWindow()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (m_diary.pageView() == this)
        m_diary.setPageView(nullptr);
}

QLabel *TextWindow::label(Ctl id) const
{
    return qobject_cast<QLabel *>(control(id));
}

FilledRect *TextWindow::rect(Ctl id) const
{
    return qobject_cast<FilledRect *>(control(id));
}

LineShape *TextWindow::line(Ctl id) const
{
    return qobject_cast<LineShape *>(control(id));
}

BodyEdit *TextWindow::honbun() const
{
    return static_cast<BodyEdit *>(control(Ctl::honbun));
}

QString TextWindow::statusLine() const
{
    return label(Ctl::NanNoHi)->text();
}

void TextWindow::showStatus(const QString &text)
{
    label(Ctl::NanNoHi)->setText(text);
    label(Ctl::NanNoHi)->setToolTip(QString());
}

void TextWindow::createControls()
{
    for (int i = 0; i < kControlCount; ++i) {
        const ControlLayout &row = controlLayout(static_cast<Ctl>(i));
        QWidget *w = nullptr;
        switch (row.kind) {
        case ControlKind::Rect:
        case ControlKind::Grip: {
            auto *r = new FilledRect(m_canvas);
            // The strips, the grip and the mark box answer the pointer.
            r->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            r->setFill(QColor::fromRgb(row.colour));
            r->setBorder(row.border, QColor::fromRgb(row.topLeft), QColor::fromRgb(row.bottomRight));
            w = r;
            break;
        }
        case ControlKind::Label: {
            auto *l = new QLabel(QString::fromUtf16(row.text), m_canvas);
            l->setFont(layoutFont(QString::fromUtf16(row.font), row.pixelSize, row.bold));
            l->setAlignment(Qt::Alignment(row.align));
            WindowPaint::setTextColor(l, QColor::fromRgb(row.colour));
            w = l;
            break;
        }
        case ControlKind::Body: {
            auto *b = new BodyEdit(m_canvas);
            b->setFont(layoutFont(QString::fromUtf16(row.font), row.pixelSize, row.bold));
            WindowPaint::setTextColor(b, QColor::fromRgb(row.colour));
            WindowPaint::setBackground(b->viewport(), QColor::fromRgb(row.topLeft));
            w = b;
            break;
        }
        case ControlKind::Line: {
            auto *l = new LineShape(m_canvas);
            l->setPen(row.border, QColor::fromRgb(row.colour));
            l->setLine(QLine(row.left, row.top, row.width, row.height));
            w = l;
            break;
        }
        }
        w->setObjectName(QString::fromUtf16(row.name));
        if (row.kind != ControlKind::Line)
            w->setGeometry(row.left, row.top, row.width, row.height);
        if (row.kind != ControlKind::Body && row.kind != ControlKind::Line) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        w->setVisible(row.shown);
        m_controls[i] = w;
    }
}

void TextWindow::anchorControls(QSize from, QSize to)
{
    const int dx = to.width() - from.width();
    const int dy = to.height() - from.height();
    if (dx == 0 && dy == 0)
        return;
    for (int i = 0; i < kControlCount; ++i) {
        const ControlLayout &row = controlLayout(static_cast<Ctl>(i));
        if (row.kind == ControlKind::Line)
            continue;
        QRect g = m_controls[i]->geometry();
        if (row.anchors & AnchorRight) {
            if (row.anchors & AnchorLeft)
                g.setWidth(g.width() + dx);
            else
                g.moveLeft(g.left() + dx);
        }
        if (row.anchors & AnchorBottom) {
            if (row.anchors & AnchorTop)
                g.setHeight(g.height() + dy);
            else
                g.moveTop(g.top() + dy);
        }
        m_controls[i]->setGeometry(g);
    }
}

void TextWindow::canvasResized()
{
    const QSize now = m_canvas->size();
    if (now.isEmpty())
        return;
    anchorControls(m_laidOutSize, now);
    m_laidOutSize = now;
    DoSimple();
}

void TextWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Another window came to the front: keep what was written.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Deactivate();
}
