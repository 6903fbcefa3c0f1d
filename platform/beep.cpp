/*
 * Sounds Qt's system beep and counts each call for beepCount().
 */
#include "platform/beep.h"

#include <QApplication>

namespace {
int s_beeps = 0;
}

void beep()
{
    ++s_beeps;
    QApplication::beep();
}

int beepCount()
{
    return s_beeps;
}
