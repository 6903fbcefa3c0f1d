// The plain-text field for very large pages, shown 800x600 offscreen, on
// pages of every shape it must take without a stall (argument = shape):
//   0  1 MB of ordinary Japanese lines     3  1,000,000 short lines
//   1  5 MB of ordinary Japanese lines     4  20 MB on one single line
//   2  20 MB of ordinary Japanese lines
// Sizes are UTF-8 bytes, as the page is stored.
//
// BM_OpenAndPaint: setPlainText and the first paint. BM_EndAndType:
// Ctrl+End, then a typed character and its repaint. BM_PageDown: one
// PageDown and its repaint, from the top again at the end. BM_TypeInMiddle:
// a character typed in the middle of the text and its repaint. Edits run on
// text the field owns alone, as after the first keystroke of a page.
// BM_FirstKeyOfASharedText: the first character typed at the end of a text
// the caller still shares, a third of a second after it was set (the field
// copies such a text aside on another thread meanwhile).
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/long_text_bench
#include "app/long_text_edit.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const char *const kShapes[] = {"1 MB Japanese lines", "5 MB Japanese lines", "20 MB Japanese lines",
                               "1,000,000 short lines", "20 MB one line"};

QString repeatedTo(const QString &unit, qsizetype bytes)
{
    const qsizetype unitBytes = unit.toUtf8().size();
    return unit.repeated(std::max<qsizetype>(1, bytes / unitBytes));
}

const QString &shape(int index)
{
    static QString texts[std::size(kShapes)];
    QString &text = texts[index];
    if (!text.isEmpty())
        return text;
    const QString line = u"今日は朝から雨が降っていた。仕事の帰りに本屋へ寄って、古い旅行記を一冊買った。\n"_s;
    constexpr qsizetype MB = 1024 * 1024;
    switch (index) {
    case 0:
        text = repeatedTo(line, 1 * MB);
        break;
    case 1:
        text = repeatedTo(line, 5 * MB);
        break;
    case 2:
        text = repeatedTo(line, 20 * MB);
        break;
    case 3:
        text = u"1000000 ok\n"_s.repeated(1'000'000);
        break;
    default:
        text = repeatedTo(line.chopped(1), 20 * MB);
        break;
    }
    return text;
}

// A copy that shares nothing with the cached text.
QString owned(const QString &text)
{
    return QString(text.constData(), text.size());
}

LongTextEdit &field()
{
    static LongTextEdit *edit = [] {
        auto *e = new LongTextEdit;
        e->resize(800, 600);
        e->show();
        e->activateWindow();
        e->setFocus();
        return e;
    }();
    return *edit;
}

void label(benchmark::State &state)
{
    state.SetLabel(kShapes[state.range(0)]);
}

void BM_OpenAndPaint(benchmark::State &state)
{
    const QString &text = shape(int(state.range(0)));
    LongTextEdit &edit = field();
    for (auto _ : state) {
        edit.setPlainText(text);
        edit.viewport()->repaint();
        state.PauseTiming();
        edit.setPlainText(QString());
        edit.viewport()->repaint();
        state.ResumeTiming();
    }
    label(state);
}
BENCHMARK(BM_OpenAndPaint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_EndAndType(benchmark::State &state)
{
    LongTextEdit &edit = field();
    edit.setPlainText(owned(shape(int(state.range(0)))));
    edit.viewport()->repaint();
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_X);
        edit.viewport()->repaint();
        state.PauseTiming();
        edit.moveCaretToStart();
        edit.viewport()->repaint();
        state.ResumeTiming();
    }
    label(state);
}
BENCHMARK(BM_EndAndType)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State &state)
{
    LongTextEdit &edit = field();
    edit.setPlainText(owned(shape(int(state.range(0)))));
    edit.viewport()->repaint();
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_PageDown);
        edit.viewport()->repaint();
        if (edit.position() == edit.length()) {
            state.PauseTiming();
            edit.moveCaretToStart();
            state.ResumeTiming();
        }
    }
    label(state);
}
BENCHMARK(BM_PageDown)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_TypeInMiddle(benchmark::State &state)
{
    LongTextEdit &edit = field();
    edit.setPlainText(owned(shape(int(state.range(0)))));
    const qsizetype middle = edit.length() / 2;
    edit.setSelection(middle, middle);
    edit.viewport()->repaint();
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_X);
        edit.viewport()->repaint();
    }
    label(state);
}
BENCHMARK(BM_TypeInMiddle)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The first key typed at the end of a text still shared with its giver, as
// the window gives the page it loaded, a third of a second after it was
// set (as a person types; the field copies the text aside meanwhile).
void BM_FirstKeyOfASharedText(benchmark::State &state)
{
    LongTextEdit &edit = field();
    const QString &text = shape(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        edit.setPlainText(text);
        edit.moveCaretToEnd();
        edit.viewport()->repaint();
        QTest::qWait(300);
        state.ResumeTiming();
        QTest::keyClick(&edit, Qt::Key_X);
        edit.viewport()->repaint();
    }
    label(state);
}
BENCHMARK(BM_FirstKeyOfASharedText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
