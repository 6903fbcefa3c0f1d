/*
 * Makes widgets from tables of ControlRow records. make chooses the widget by kind and applies the
 * row's font, text and flags. build places each widget at its table position, less the origin,
 * lets fitCaption widen it, and files it in a hash under its name and index for find and get.
 * ChipRect is the rectangle that reports left presses. limitUtf8Bytes trims a line edit's text
 * after each change.
 */
#include "settings/layout_rows.h"

#include "diary/diary_shapes.h"
#include "holidays/little_arrows.h"
#include "platform/fonts.h"
#include "settings/settings_form.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

using namespace Qt::StringLiterals;

ChipRect::ChipRect(QWidget *parent) : FilledRect(parent)
{
    // Setting the attribute to false sends presses to this widget instead of to the widget beneath
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ChipRect::mousePressEvent(QMouseEvent *event)
{
    // Only the left button is taken and signalled; other buttons go to the base class.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit pressed();
        return;
    }
    FilledRect::mousePressEvent(event);
}

namespace {

QString faceName(Face face)
{
    switch (face) {
    case Face::Hiragino:
        return u"ヒラギノ角ゴ Pro W3"_s;
    case Face::Osaka:
        return u"Osaka"_s;
    case Face::Geneva:
        return u"Geneva"_s;
    case Face::None:
        break;
    }
    // Face::None, and any value outside the cases, gives the name "System".
    return u"System"_s;
}

QString keyOf(QStringView name, int index)
{
    // Any negative index keys the bare name; an array element gets "#" and its index, so "chip"
    // with 3 gives "chip#3".
    return index < 0 ? name.toString() : name.toString() + u'#' + QString::number(index);
}

QFont fontOf(const ControlRow &row)
{
    // A size of zero or below means 12 points.
    QFont font = layoutFont(faceName(row.face), row.size > 0 ? row.size : 12, (row.flags & RowBold) != 0);
    font.setUnderline((row.flags & RowUnderline) != 0);
    return font;
}

QWidget *make(QWidget *parent, const ControlRow &row)
{
    const QString text = QString::fromUtf16(row.text);
    switch (row.kind) {
    case SetupKind::Rect: {
        FilledRect *r = (row.flags & RowClickable) ? new ChipRect(parent) : new FilledRect(parent);
        r->setFill(QColor(row.colour));
        r->setBorder(row.border, QColor(row.edge));
        return r;
    }
    case SetupKind::Label: {
        auto *t = new StaticText(text, parent);
        t->setFont(fontOf(row));
        t->setAlignment(row.align | Qt::AlignTop);
        t->setTextColor(QColor(row.colour));
        t->setWordWrap((row.flags & RowMultiLine) != 0);
        return t;
    }
    case SetupKind::Check: {
        auto *c = new QCheckBox(text, parent);
        c->setFont(fontOf(row));
        c->setChecked((row.flags & RowChecked) != 0);
        return c;
    }
    case SetupKind::Radio: {
        auto *b = new QRadioButton(text, parent);
        b->setFont(fontOf(row));
        // Radio buttons that share a parent do not untick each other automatically.
        b->setAutoExclusive(false);
        return b;
    }
    case SetupKind::Edit: {
        auto *e = new QLineEdit(parent);
        e->setFont(fontOf(row));
        e->setFrame((row.flags & RowFramed) != 0);
        QPalette pal = e->palette();
        // Black text on white, whatever the current palette says.
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Base, Qt::white);
        e->setPalette(pal);
        // An unframed field loses its text margins, so its text starts at the field's edge.
        if (!(row.flags & RowFramed))
            e->setTextMargins(0, 0, 0, 0);
        return e;
    }
    case SetupKind::Popup: {
        auto *p = new QComboBox(parent);
        p->setFont(fontOf(row));
        // An empty text gives an empty pop-up; otherwise each part between '\n' characters becomes
        // one item.
        if (!text.isEmpty())
            p->addItems(text.split(u'\n'));
        return p;
    }
    case SetupKind::Line: {
        auto *l = new LineShape(parent);
        l->setPen(row.border, QColor(row.colour));
        return l;
    }
    case SetupKind::Arrows:
        return new LittleArrows(parent);
    }
    // Reached only for a kind value outside the enumerators.
    return nullptr;
}

// The substitute fonts are wider and taller than the layouts' fonts were:
// a control whose caption would be cut gets just the room the caption
// needs, growing away from the side its text is anchored to.
void fitCaption(QWidget *w, const ControlRow &row)
{
    QRect g = w->geometry();
    const QString text = QString::fromUtf16(row.text);
    switch (row.kind) {
    case SetupKind::Check:
    case SetupKind::Radio:
        // Check boxes and radio buttons only ever widen to their size hint, keeping their left
        // edge.
        g.setWidth(std::max(g.width(), w->sizeHint().width()));
        break;
    case SetupKind::Popup:
        if (const int need = w->sizeHint().height(); need > g.height()) {
            // A pop-up that is too short grows about its old centre: height 16 needing 22 moves up
            // 3 and becomes 22.
            g.moveTop(g.top() - (need - g.height()) / 2);
            g.setHeight(need);
        }
        break;
    case SetupKind::Label: {
        // Empty labels and wrapping labels keep the table's geometry.
        if (text.isEmpty() || (row.flags & RowMultiLine))
            break;
        const QFontMetrics fm(w->font());
        // Two pixels are added beyond the text's advance.
        const int need = fm.horizontalAdvance(text) + 2;
        if (need > g.width()) {
            const int extra = need - g.width();
            // With an extra of 5, a centred label grows 2 to the left and 3 to the right; a
            // right-aligned one grows 5 to the left.
            if (row.align & Qt::AlignRight)
                g.setLeft(g.left() - extra);
            else if (row.align & Qt::AlignHCenter)
                g.adjust(-extra / 2, 0, extra - extra / 2, 0);
            else
                g.setWidth(need);
        }
        // The height is raised to the font's line height even when the width already fit.
        g.setHeight(std::max(g.height(), fm.height()));
        break;
    }
    default:
        break;
    }
    w->setGeometry(g);
}

} // namespace

void ControlSet::build(QWidget *parent, std::span<const ControlRow> rows, QPoint origin)
{
    for (const ControlRow &row : rows) {
        QWidget *w = make(parent, row);
        w->setObjectName(QString::fromUtf16(row.name));
        // For a line, w and h hold the end point, so both ends are shifted by the origin.
        if (row.kind == SetupKind::Line)
            static_cast<LineShape *>(w)->setLine(
                QLine(QPoint(row.x, row.y) - origin, QPoint(row.w, row.h) - origin));
        else
            w->setGeometry(QRect(QPoint(row.x, row.y) - origin, QSize(row.w, row.h)));
        // Fitting has to follow the table's geometry, because it grows from that geometry.
        fitCaption(w, row);
        const QString help = QString::fromUtf16(row.help);
        if (!help.isEmpty())
            w->setToolTip(help);
        if (row.flags & RowDisabled)
            w->setEnabled(false);
        w->setVisible(!(row.flags & RowHidden));
        // A repeated name and index replaces the earlier entry, so find returns the later control.
        m_controls.insert(keyOf(QStringView(row.name), row.index), w);
    }
}

QWidget *ControlSet::find(QStringView name, int index) const
{
    // An unknown key gives a null pointer, and get then gives null as well.
    return m_controls.value(keyOf(name, index));
}

void limitUtf8Bytes(QLineEdit *field, int maxBytes)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field, maxBytes](const QString &text) {
        // Setting the cut text fires textChanged again; that time the cut equals the text, so no
        // further change follows.
        const QString cut = cutToUtf8Bytes(text, maxBytes);
        if (cut != text)
            field->setText(cut);
    });
}
