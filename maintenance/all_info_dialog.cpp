#include "maintenance/all_info_dialog.h"

#include "app/app.h"
#include "app/progress_pace.h"
#include "app/wait_dialog.h"
#include "maintenance/diary_stats.h"
#include "menus/enable_rules.h"
#include "menus/menu.h"
#include "platform/date.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

AllInfoDialog *AllInfoDialog::s_window = nullptr;

namespace {
// The labels hold CR between lines, as the texts are kept; a label breaks on "\n".
QString shown(const QString &text)
{
    QString t = text;
    return t.replace(u'\r', u'\n');
}

constexpr int kLines = 9;
constexpr int kLabelHeight = 120;
// The figures' column at the window's own width of 234, and its margin.
constexpr int kInfoFieldWidth = 128;
constexpr int kInfoFieldRightMargin = 234 - 94 - kInfoFieldWidth;

// The nine lines on a fixed pitch: the substitute font spaces its lines
// wider than the layout's font did, and the window keeps its size.
class PitchedText : public StaticText
{
public:
    using StaticText::StaticText;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const int pitch = kLabelHeight / kLines;
        const QStringList lines = text().split(u'\n');
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(0, i * pitch, width(), pitch), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                       lines.at(i));
    }
};
} // namespace

AllInfoDialog *AllInfoDialog::instance()
{
    if (!s_window)
        s_window = new AllInfoDialog;
    return s_window;
}

AllInfoDialog *AllInfoDialog::existing()
{
    return s_window;
}

AllInfoDialog::AllInfoDialog()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Infomation"_s);
    setMenuBar(Menu::instance()->createMenuBar(this));
    auto *canvas = new QWidget(this);
    canvas->setMinimumSize(64, 64);
    canvas->setAutoFillBackground(true);
    setCentralWidget(canvas);
    // The window is narrow: the menu titles sit closer so that all five show
    // without the overflow arrow.
    menuBar()->setStyleSheet(u"QMenuBar::item { padding: 2px 3px; }"_s);

    struct Row
    {
        StaticText **control;
        QRect geometry;
        Qt::Alignment alignment;
        QString text;
    };
    const Row rows[] = {
        {&InfoField, {94, 14, kInfoFieldWidth, 120}, Qt::AlignLeft, diaryStatsEmptyText()},
        {&Komoku, {8, 14, 77, 120}, Qt::AlignRight, diaryStatsLabels()},
    };
    for (const Row &row : rows) {
        auto *label = new PitchedText(shown(row.text), canvas);
        label->setFont(layoutFont(u"Osaka"_s, 10));
        label->setGeometry(row.geometry);
        label->setAlignment(row.alignment | Qt::AlignTop);
        *row.control = label;
    }
    resize(234, 147 + menuBar()->sizeHint().height());
    m_info = diaryStatsEmptyText();
    Menu::instance()->registerWindow(this, MenuWindowKind::Statistics);
    applyColours();
}

AllInfoDialog::~AllInfoDialog()
{
    if (s_window == this)
        s_window = nullptr;
}

void AllInfoDialog::closeEvent(QCloseEvent *event)
{
    if (s_window == this)
        s_window = nullptr;
    QMainWindow::closeEvent(event);
}

void AllInfoDialog::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The last line of a diary kept for decades ("97.3 ％（11000日/11305日中）")
    // is wider than the column of the window's own size: widening the
    // window is how all of it comes into view. Never narrower than that.
    const QRect field = InfoField->geometry();
    InfoField->resize(qMax(kInfoFieldWidth, width() - field.left() - kInfoFieldRightMargin), field.height());
}

void AllInfoDialog::setInfo(const QString &text)
{
    m_info = text;
    InfoField->setText(shown(text));
    // Decades of pages, a long date form or the mark " a.o.d." make a line
    // wider than the layout's column: the window opens wide enough for its
    // widest line rather than cutting it.
    const QFontMetrics metrics(InfoField->font());
    int widest = 0;
    for (const QString &line : text.split(u'\r'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const int needed = InfoField->x() + widest + kInfoFieldRightMargin;
    if (needed > width())
        resize(needed, height());
}

void AllInfoDialog::applyColours()
{
    QPalette back = centralWidget()->palette();
    back.setColor(QPalette::Window, toQColor(settings().TFC));
    centralWidget()->setPalette(back);
    for (StaticText *label : {Komoku, InfoField}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, toQColor(settings().TxtColor));
        label->setPalette(p);
    }
}

bool AllInfoDialog::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        applyColours();
    return QMainWindow::event(e);
}

void AllInfoDialog::GetDInfo()
{
    const QString diary = app()->GetDiaryFolder();
    if (diary.isEmpty())
        return;
    bool waiting = false;
    ProgressPace pace;
    const auto stats = computeDiaryStats(diary, Clock::today(), [&](int i, int count) {
        if (!waiting) {
            waitModule::initWait();
            waitModule::PMax = count;
            waiting = true;
        }
        pace.step(i);
    });
    if (waiting)
        waitModule::finishWait();
    if (stats)
        setInfo(diaryStatsText(*stats, settings().TTL.isEmpty() ? u"Diary"_s : settings().TTL, settings().UNM));
}
