#include "colours/colorset_dialog.h"
#include "colours/colour_set_service.h"

#include "app/app.h"
#include "app/ok_dialog.h"
#include "colours/colour_set_file.h"
#include "diary/text_window.h"
#include "menus/menu.h"
#include "platform/beep.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

ColorsetDialog *ColorsetDialog::s_instance = nullptr;

namespace {
constexpr int kWidth = 125;
constexpr int kHeight = 176;

// At its laid-out width the window manager's frame has no room left for
// the title beside the window's icon and its minimize, maximize and close
// boxes, and shows "…" alone. The window opens wide enough for the title
// in bold, those four boxes and the frame's margins (about six title-bar
// heights beside the title), measured in the system's title-bar font and
// never narrower than the window's own face gives. The window's own face
// alone fell a few pixels short under openbox in a Japanese locale, whose
// frame draws the title and sizes its boxes by a CJK face.
int widthForTitle(const QString &title)
{
    int width = kWidth;
    for (QFont font : {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
        font.setBold(true);
        const QFontMetrics metrics(font);
        const int box = metrics.height() + 4;
        width = std::max(width, metrics.horizontalAdvance(title) + 6 * box);
    }
    return width;
}
} // namespace

ColorsetDialog *ColorsetDialog::instance()
{
    if (!s_instance)
        s_instance = new ColorsetDialog;
    return s_instance;
}

bool ColorsetDialog::exists()
{
    return s_instance != nullptr;
}

ColorsetDialog::ColorsetDialog()
    : QWidget(nullptr, Qt::Dialog)
{
    s_instance = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"ColorSet"_s);
    setMinimumSize(64, 64);
    resize(widthForTitle(windowTitle()), kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    const QFont font = layoutFont(u"Osaka"_s, 10);

    SetLB = new QListWidget(this);
    SetLB->setFont(font);
    SetLB->setGeometry(0, 0, 125, 160);
    DeleteBtn = new QPushButton(u"削除"_s, this);
    DeleteBtn->setFont(font);
    DeleteBtn->setGeometry(0, 161, 60, 15);
    DeleteBtn->setEnabled(false);
    BevelButton2 = new QPushButton(u"閉じる"_s, this);
    BevelButton2->setFont(font);
    BevelButton2->setGeometry(61, 161, 60, 15);
    for (QPushButton *b : {DeleteBtn, BevelButton2})
        b->setAutoDefault(false);

    connect(SetLB, &QListWidget::itemSelectionChanged, this, &ColorsetDialog::SetLB_Change);
    connect(DeleteBtn, &QPushButton::clicked, this, &ColorsetDialog::DeleteBtn_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &ColorsetDialog::BevelButton2_Action);
    // The organizer handles no menu item itself: the items reach the
    // application's handlers while it is in front.
    Menu::instance()->registerWindow(this, MenuWindowKind::Other);
    Menu::instance()->attachShortcuts(this);
    // The program may end with the organizer still open (the diary window's
    // close box, a logout): it closes too, so the snapshot does not outlive
    // the run as a set of the submenu. It is gone before the end waits for
    // any disk.
    connect(app(), &App::closingForQuit, this, &QWidget::close);
    MakeList();
}

ColorsetDialog::~ColorsetDialog()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ColorsetDialog::MakeList()
{
    SetLB->clear();
    const QString snapshot = QString::fromUtf16(kSnapshotSetName);
    for (const QString &name : ColorSetStore(app()->GetDataFolder()).names()) {
        if (name != snapshot)
            SetLB->addItem(name);
    }
    DeleteBtn->setEnabled(!SetLB->selectedItems().isEmpty());
}

void ColorsetDialog::SetLB_Change()
{
    const QList<QListWidgetItem *> selected = SetLB->selectedItems();
    if (selected.isEmpty()) {
        DeleteBtn->setEnabled(false);
        return;
    }
    LoadColorSet(selected.first()->text());
    DeleteBtn->setEnabled(true);
}

void ColorsetDialog::DeleteBtn_Action()
{
    const QList<QListWidgetItem *> selected = SetLB->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text();
    if (!OKDialog::question(u"カラーセット「"_s + name + u"」を削除します。よろしいですか。"_s))
        return;
    if (!ColorSetStore(app()->GetDataFolder()).remove(name)) {
        beep();
        OKDialog::notice(u"カラーセット「"_s + name + u"」を削除できませんでした。"_s);
    }
    MakeList();
}

void ColorsetDialog::BevelButton2_Action()
{
    close();
}

void ColorsetDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the organizer as its button "閉じる" does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ColorsetDialog::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        if (s_instance == this)
            s_instance = nullptr;
        ColorSetStore store(app()->GetDataFolder());
        if (store.remove(QString::fromUtf16(kSnapshotSetName)))
            MakeColorSet();
    }
    QWidget::closeEvent(event);
}

void ColorsetDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    SetLB->setGeometry(0, 0, std::max(0, w), std::max(0, h - (kHeight - 160)));
    DeleteBtn->move(0, h - (kHeight - 161));
    BevelButton2->move(61, h - (kHeight - 161));
}

void openColorsetDialog()
{
    ColorsetDialog *dialog = colorsetDialog();
    if (TextWindow::exists()) {
        const QRect diary = textWindow()->geometry();
        const int top = diary.y() + diary.height() - dialog->height();
        const int left = diary.x() + diary.width() - dialog->width();
        dialog->setGeometry(left, top, dialog->width(), dialog->height());
    }
    dialog->show();
    dialog->raise();
}
