#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types text into a widget key by key. ASCII goes through QTest's key
// table; any other character comes as a key press carrying that text, the
// way a keyboard layout delivers it without an input method.
inline void typeText(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}
