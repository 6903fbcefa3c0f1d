#pragma once

#include "app/long_work.h"
#include "app/wait_dialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWindow>

#include <cstdint>

// The paces the program keeps by the clock, set by a test for as long as
// it stands, so what the test counts does not hang on how fast the
// machine runs; the program's own pace comes back when it goes.
constexpr qint64 kEveryStep = 0;
constexpr qint64 kNever = INT64_MAX / 2;

// How often long work made meanwhile looks at the windows' events: at
// every step, so what a test hands the window system is looked at by the
// next step, or never.
class LookPace
{
public:
    explicit LookPace(qint64 everyMs) { LongWork::setLookEvery(everyMs); }
    ~LookPace() { LongWork::setLookEvery(-1); }
    LookPace(const LookPace &) = delete;
    LookPace &operator=(const LookPace &) = delete;
};

// How often the progress display draws a changed picture: each one, or
// the first alone.
class DrawPace
{
public:
    explicit DrawPace(qint64 everyMs) { waitModule::setDrawEvery(everyMs); }
    ~DrawPace() { waitModule::setDrawEvery(-1); }
    DrawPace(const DrawPace &) = delete;
    DrawPace &operator=(const DrawPace &) = delete;
};

// Lower-case letters for `window`, handed to it as the window system hands
// typed keys: they wait for the program to look at its events.
inline void handKeysTo(QWindow *window, const QString &letters)
{
    for (const QChar c : letters) {
        const int key = Qt::Key_A + (c.unicode() - u'a');
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
}
