#include "colours/palette_window.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "colours/palette_file.h"
#include "colours/palette_service.h"
#include "diary/text_window.h"
#include "menus/menu.h"
#include "platform/beep.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

struct PaletteRole
{
    const char16_t *text;
    HsvColor Settings::*property;
    void (*further)(TextWindow *);
};

const PaletteRole kRoles[] = {
    // SetFont gives the body its text colour.
    {u"文字", &Settings::TxtColor, [](TextWindow *w) { w->SetFont(); }},
    {u"本文背景", &Settings::TFC, nullptr},
    {u"日付背景", &Settings::THC, nullptr},
    {u"ウインドウ", &Settings::TBC, nullptr},
    {u"枠線", &Settings::TWC, nullptr},
    {u"ボタン１", &Settings::AbtnColor, nullptr},
    {u"ボタン２", &Settings::BBtnColor, nullptr},
    {u"ボタン３", &Settings::CBtnColor, nullptr},
    {u"ボタン４", &Settings::DBtnColor, nullptr},
    {u"矢印", &Settings::YajiColor, nullptr},
    {u"選択", &Settings::DateSelColor, [](TextWindow *w) { w->YajiSel(); }},
};

constexpr QRgb kFirstRow[16] = {0xFF8C19, 0xE59100, 0xE57F57, 0xFFCD91, 0xFF0000, 0xFF5400,
                                0xFF8C8C, 0xFFD4CC, 0x00007F, 0x5491C4, 0x8ED5FF, 0xB6D8A4,
                                0x3F1500, 0x722600, 0xC9480C, 0xF2A85E};

SelColPalette::ColourPicker s_picker;

void setPaletteChecked(bool on)
{
    if (QAction *item = Menu::instance()->item(u"MCPlt"))
        Menu::setChecked(item, on);
}

} // namespace

SelColPalette *SelColPalette::s_instance = nullptr;

CRect::CRect(int index, SelColPalette *window)
    : FilledRect(window)
    , m_index(index)
    , m_window(window)
{
    // Unlike a button face, a cell is the control the user clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setGeometry(1 + 19 * (index % 16), 20 + 19 * (index / 16), 18, 18);
    setBorder(1, Qt::black, Qt::black);
    // The Command key's place is Ctrl's here, in the click and in its help.
    setToolTip(u"Ctrl+クリックでパレットの色を変更します。"_s);
}

void CRect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_window->CRect_MouseDown(m_index, event->modifiers().testFlag(Qt::ControlModifier));
}

SelColPalette *SelColPalette::instance()
{
    if (!s_instance) {
        s_instance = new SelColPalette;
        s_instance->open();
    }
    return s_instance;
}

bool SelColPalette::exists()
{
    return s_instance != nullptr;
}

void SelColPalette::setColourPicker(ColourPicker picker)
{
    s_picker = std::move(picker);
}

SelColPalette::SelColPalette()
    // Kept on top of everything, it would also cover the save and message
    // dialogs; see showEvent.
    : QWidget(nullptr, Qt::Tool)
{
    s_instance = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"カラーパレット"_s);
    setMinimumSize(kMinSize, kMinSize);
    setMaximumSize(kMaxWidth, kMaxHeight);
    resize(kMaxWidth, kMaxHeight);

    auto makeCell = [this](int i) {
        m_cellControls[i] = new CRect(i, this);
        setCellColour(i, i < 16 ? fromQColor(QColor(kFirstRow[i])) : HsvColor{0, 0, 1});
    };
    for (int i = 0; i < 16; ++i)
        makeCell(i);
    DorePopUp = new QPushButton(this);
    DorePopUp->setGeometry(1, 1, 303, 18);
    DorePopUp->setFont(layoutFont(u"ヒラギノ角ゴ Pro W3"_s, 10));
    DorePopUp->setToolTip(u"どの部分の色を変更するかを選びます。"_s);
    m_roles = new QMenu(DorePopUp);
    for (int row = 0; row < int(std::size(kRoles)); ++row) {
        QAction *a = m_roles->addAction(QString::fromUtf16(kRoles[row].text));
        connect(a, &QAction::triggered, this, [this, row] { DorePopUp_Action(row); });
    }
    DorePopUp->setMenu(m_roles);
    DorePopUp->setText(QString::fromUtf16(kRoles[0].text));
    for (int i = 16; i < 128; ++i)
        makeCell(i);

    // Quitting closes the palette even while hidden, so its file is written
    // before the end waits for any disk.
    connect(app(), &App::closingForQuit, this, &QWidget::close);
    Menu::instance()->registerWindow(this, MenuWindowKind::Other);
}

SelColPalette::~SelColPalette()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void SelColPalette::open()
{
    const App *a = app();
    if (a->CPX < -20 || a->CPY < -20) {
        // Against the diary window, bottoms level; the height is the one
        // of creation, as the stored size is read only afterwards.
        if (TextWindow::exists()) {
            const QRect diary = textWindow()->geometry();
            setGeometry(diary.x(), diary.y() + diary.height() - kMaxHeight, width(), height());
        }
    } else {
        setGeometry(a->CPX, a->CPY, width(), height());
    }
    CYomi();
    setPaletteChecked(true);
    DorePopUp_Action(0);
}

void SelColPalette::setCellColour(int index, const HsvColor &colour)
{
    m_cells[index] = colour;
    m_cellControls[index]->setFill(toQColor(colour));
}

bool SelColPalette::CRect_MouseDown(int index, bool commandHeld)
{
    if (index < 0 || index >= 128)
        return false;
    if (commandHeld) {
        const QColor initial = toQColor(m_cells[index]);
        std::optional<QColor> picked;
        if (s_picker) {
            picked = s_picker(initial);
        } else {
            const QColor c = QColorDialog::getColor(initial, this, u"選択してください..."_s);
            if (c.isValid())
                picked = c;
        }
        if (picked) {
            setCellColour(index, fromQColor(*picked));
            m_keepDamagedFile = false;
        }
        return false;
    }
    const PaletteRole &role = kRoles[m_row];
    app()->*role.property = m_cells[index];
    if (TextWindow::exists()) {
        TextWindow *window = textWindow();
        if (role.further)
            role.further(window);
        window->DoSimple();
        window->MarkCheck();
        window->SetBackColor();
    }
    return false;
}

void SelColPalette::DorePopUp_Action(int row)
{
    if (row < 0 || row >= int(std::size(kRoles)))
        return;
    m_row = row;
    DorePopUp->setText(QString::fromUtf16(kRoles[row].text));
}

void SelColPalette::CYomi()
{
    const PaletteLoad load = readPaletteFile(app()->GetDataFolder());
    if (load.state == PaletteFileState::Damaged) {
        // The cells keep their colours of creation; what the file held was
        // kept aside, and the file itself stays until the user edits a cell.
        m_keepDamagedFile = true;
        showDamagedFileNotices();
        return;
    }
    if (load.state != PaletteFileState::Loaded)
        return;
    const PaletteRead &read = load.read;
    for (int i = 0; i < 16; ++i)
        setCellColour(i, read.firstRow[i]);
    if (read.otherRows) {
        for (int i = 16; i < 128; ++i)
            setCellColour(i, (*read.otherRows)[i - 16]);
        resize(snapped(read.width, kMaxWidth), snapped(read.height, kMaxHeight));
        // A hidden window gets its resize event only when shown.
        DorePopUp->setGeometry(1, 1, width() - 2, 18);
    }
}

void SelColPalette::CKaki()
{
    // A file that could not be read stays until the user edits a cell.
    if (m_keepDamagedFile)
        return;
    const QString data = app()->GetDataFolder();
    if (data.isEmpty())
        return;
    PaletteFile palette;
    palette.cells = m_cells;
    palette.width = width();
    palette.height = height();
    if (const AtomicFile::Result written = writePaletteFile(data, palette); !written) {
        beep();
        app()->ShowAlert(written.reason);
    }
}

int SelColPalette::snapped(int n, int maximum)
{
    const int r = (n - 1) % 19;
    if (r > 9)
        n += 19 - r;
    else if (r > 0)
        n -= r;
    return std::clamp(n, int(kMinSize), maximum);
}

void SelColPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = snapped(height(), kMaxHeight);
    const int w = snapped(width(), kMaxWidth);
    if (w != width() || h != height())
        resize(w, h);
    DorePopUp->setGeometry(1, 1, width() - 2, 18);
}

void SelColPalette::showEvent(QShowEvent *event)
{
    // The palette belongs to the diary window: it floats above that window
    // and leaves the message boxes and file dialogs the diary opens above
    // itself.
    if (TextWindow::exists()) {
        QWidget *diary = textWindow();
        diary->winId();
        if (windowHandle() && diary->windowHandle())
            windowHandle()->setTransientParent(diary->windowHandle());
    }
    QWidget::showEvent(event);
}

void SelColPalette::showAbove(QWidget *owner)
{
    if (!owner || owner->isVisible()) {
        show();
        return;
    }
    if (m_waitingFor)
        m_waitingFor->removeEventFilter(this);
    m_waitingFor = owner;
    owner->installEventFilter(this);
}

bool SelColPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_waitingFor && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        m_waitingFor = nullptr;
        // The Show event comes just before the owner's window is put on the
        // screen; the palette follows it there on the next turn of the loop.
        QTimer::singleShot(0, this, [this] {
            if (!m_closed)
                show();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void SelColPalette::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        CKaki();
        setPaletteChecked(false);
        if (s_instance == this)
            s_instance = nullptr;
    }
    QWidget::closeEvent(event);
}

void showColourPalette()
{
    // At start the palette is made before the diary window is up. A window
    // manager keeps a floating window above its owner only when the owner
    // is on the screen first: shown before it, the palette came up under
    // the diary window and stayed there.
    selcolpalette()->showAbove(TextWindow::exists() ? textWindow() : nullptr);
}

void toggleColourPalette()
{
    SelColPalette *palette = selcolpalette();
    palette->setVisible(!palette->isVisible());
    if (!palette->isVisible())
        palette->close();
}

std::optional<QPoint> colourPalettePosition()
{
    return selcolpalette()->geometry().topLeft();
}

void registerPaletteHandlers(TextWindow &, MenuHandlerTable &handlers)
{
    handlers.add(u"MCPlt"_s, [](int) {
        toggleColourPalette();
        return false;
    });
}

void storeColourPalettePosition()
{
    if (const std::optional<QPoint> palette = colourPalettePosition()) {
        App *a = app();
        a->CPX = palette->x();
        a->CPY = palette->y();
    }
}
