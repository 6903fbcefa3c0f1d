// The body's two fields seen from the window: a page past the plain field's
// limits is shown in the large page field, which takes the pointer, the
// keys and the input method itself and looks as the plain field does.
#include "app/app.h"
#include "app/long_text_edit.h"
#include "app/page_names.h"
#include "diary/diary_shapes.h"
#include "diary/text_window.h"
#include "support/temp_home.h"
#include "support/ui_events.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Date kShown = Date::fromYmd(2024, 3, 5);

// Counts the input events a widget receives.
class InputCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::Wheel:
        case QEvent::FocusIn:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

class LargeFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(kShown);
        app.TWP = u"ze0"_s;
        app.TWW = 481;
        app.TWH = 403;
        app.TCR = false;
        app.TxtColor = {0.05, 0.9, 0.25};
    }
    void TearDown() override
    {
        if (TextWindow::exists())
            delete TextWindow::instance();
        Clock::unpin();
    }

    void writePage(const Date &date, const QString &text)
    {
        const QString folder = QDir(home.dataRoot()).filePath(u"Diary"_s);
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(GetDate8Keta(date)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString stored = text;
        f.write(stored.replace(u'\n', u'\r').toUtf8());
    }
    // The window in front, the page shown, the keyboard in the body.
    TextWindow *shownWindow()
    {
        TextWindow *w = textWindow();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        w->honbun()->setFocus();
        QCoreApplication::processEvents();
        return w;
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    // Where the field with the keyboard says its caret is, in the window.
    static QRect caretInWindow()
    {
        QWidget *field = focused();
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return caret.translated(field->mapTo(field->window(), QPoint()));
    }

    TempHome home;
    App app;
};

QString fillerLines(int count)
{
    return u"\nfiller"_s.repeated(count);
}

// Mixed Japanese and Latin text, one line long enough to wrap.
const QString kMixed = u"日本語の行 with Latin\nLatin only\n漢字かなカナ\n\n"_s
                       u"長い行は折り返される。A long line wraps at the field's width, 日本語も混ぜて、"_s
                       u"まだまだ続く行の終わりまで。\nend"_s;

} // namespace

// A right click on a page in the large field opens that field's own menu:
// the plain field's items under the same captions, enabled for the large
// field's selection, acting on it. Nothing reaches the plain field beneath.
TEST_F(LargeFieldTest, rightClick_opensTheLargeFieldsOwnMenu_andNothingReachesThePlainField)
{
    const Date small = Date::fromYmd(2024, 3, 4);
    writePage(small, u"first line"_s);
    writePage(kShown, u"first line"_s + fillerLines(70000));
    TextWindow *w = shownWindow();
    BodyEdit *plain = w->honbun();
    QGuiApplication::clipboard()->setText(u"貼った"_s);
    QWindow *window = w->windowHandle();
    // "first" selected from the keyboard, through the window.
    const auto selectFirst = [&] {
        QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(plain->selectedPageText(), u"first"_s);
    };

    // The plain field's own menu, in the same state, as the reference.
    w->turnTo(small);
    ASSERT_FALSE(plain->showsLarge());
    selectFirst();
    const MenuSeen reference = rightClickMenu(plain, plain->rect().center());
    ASSERT_TRUE(reference.opened) << "no menu opened";

    w->turnTo(kShown);
    ASSERT_TRUE(plain->showsLarge());
    InputCounter counter;
    plain->installEventFilter(&counter);
    plain->viewport()->installEventFilter(&counter);
    selectFirst();
    const MenuSeen seen = rightClickMenu(plain, plain->rect().center(), [](QMenu *menu) {
        for (QAction *item : menu->actions()) {
            if (item->objectName() == u"edit-paste" && item->isEnabled()) {
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                                  menu->actionGeometry(item).center());
                return;
            }
        }
    });
    ASSERT_TRUE(seen.opened) << "no menu opened";

    EXPECT_EQ(seen.captionLine(), reference.captionLine());
    EXPECT_EQ(seen.enabled, reference.enabled);
    EXPECT_EQ(seen.enabled, (QStringList{u"edit-cut"_s, u"edit-copy"_s, u"edit-paste"_s, u"edit-delete"_s,
                                         u"select-all"_s}));
    EXPECT_TRUE(w->bodyText().startsWith(u"貼った line\nfiller\n"_s)) << w->bodyText().left(30).toStdString();
    EXPECT_EQ(counter.count, 0) << "events reached the plain field beneath";
}

// The input method hears where the caret is whenever it moves, whenever
// the preedit changes and whenever the view scrolls, as from the plain
// field, so a conversion window follows the caret.
TEST_F(LargeFieldTest, inputMethodIsToldWhereTheCaretIs_onEveryCaretPreeditAndScrollChange)
{
    writePage(kShown, u"今日は"_s + fillerLines(70000));
    TextWindow *w = shownWindow();
    ASSERT_TRUE(w->honbun()->showsLarge());
    LongTextEdit *large = w->honbun()->largeField();
    ASSERT_EQ(focused(), large);
    QWindow *window = w->windowHandle();
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QSignalSpy told(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);

    struct Step
    {
        const char *name;
        std::function<void()> act;
    };
    // As the platform's input context sends it: to the focus object.
    const auto preedit = [](const QString &text, int cursor) {
        QInputMethodEvent event(text, {{QInputMethodEvent::Cursor, cursor, 1, QVariant()}});
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
    };
    const Step steps[] = {
        {"a caret move", [&] { QTest::keyClick(window, Qt::Key_Right); }},
        {"a line down", [&] { QTest::keyClick(window, Qt::Key_Down); }},
        {"a typed key", [&] { QTest::keyClick(window, Qt::Key_A); }},
        {"a preedit", [&] { preedit(u"あめ"_s, 2); }},
        {"a longer preedit", [&] { preedit(u"あめが"_s, 3); }},
        {"a commit",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(u"雨が"_s);
             QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
         }},
        {"a wheel scroll",
         [&] {
             const QPointF at = large->viewport()->rect().center();
             QWheelEvent wheel(at, large->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                               Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(large->viewport(), &wheel);
         }},
        {"a page down", [&] { QTest::keyClick(window, Qt::Key_PageDown); }},
    };
    for (const Step &step : steps) {
        const qsizetype before = told.size();
        const QRect caretBefore = caretInWindow();
        step.act();
        EXPECT_GT(told.size(), before) << step.name;
        EXPECT_NE(caretInWindow(), caretBefore) << step.name;
    }
    EXPECT_TRUE(w->bodyText().left(20).contains(u"a雨が"_s)) << w->bodyText().left(20).toStdString();
}

// A page looks the same on either side of the plain field's limits: the
// same margins, every line as high as its tallest character (Japanese in a
// Latin body font, from a fallback font), the same wraps, and with the body
// aligned right, line ends and the caret there inside the view.
TEST_F(LargeFieldTest, aPageLooksTheSameOnEitherSideOfTheLimit_inALatinFontAlignedEitherWay)
{
    const Date small = Date::fromYmd(2024, 3, 4);
    writePage(small, kMixed + fillerLines(50000));
    writePage(kShown, kMixed + fillerLines(70000));
    for (const int alignment : {0, 2}) {
        app.txtAlignment = alignment;
        TextWindow *w = shownWindow();
        QFont latin(u"DejaVu Sans"_s);
        latin.setPixelSize(16);
        w->honbun()->setFont(latin);
        w->honbun()->document()->setDefaultFont(latin);

        // Each line's start and end, where the caret stands there.
        const auto caretsOf = [&](const Date &date) {
            w->turnTo(date);
            QCoreApplication::processEvents();
            QList<QRect> carets;
            const QStringList lines = kMixed.split(u'\n');
            qsizetype at = 0;
            for (const QString &line : lines) {
                for (const qsizetype pos : {at, at + line.size()}) {
                    w->showFoundWord(pos, 0);
                    carets << caretInWindow();
                    const QWidget *view = qobject_cast<QAbstractScrollArea *>(focused())->viewport();
                    const QRect inView = caretInWindow().translated(-view->mapTo(w, QPoint()));
                    EXPECT_LE(inView.right(), view->width() - 1) << "past the view at " << pos;
                }
                at += line.size() + 1;
            }
            return carets;
        };
        const QList<QRect> plain = caretsOf(small);
        ASSERT_FALSE(w->honbun()->showsLarge());
        const QList<QRect> large = caretsOf(kShown);
        ASSERT_TRUE(w->honbun()->showsLarge());
        EXPECT_EQ(large, plain) << "alignment " << alignment;
        // In the page's colours.
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
            EXPECT_EQ(w->honbun()->largeField()->palette().color(role),
                      w->honbun()->viewport()->palette().color(role))
                << role;
        // Lines with Japanese are taller than the Latin font's own lines.
        EXPECT_GT(plain[1].height(), QFontMetrics(latin).height()) << "no fallback font in use";
        delete TextWindow::instance();
    }
}
