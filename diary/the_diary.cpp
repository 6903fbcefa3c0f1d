/*
 * Holds the program's single Diary, made on first request with the application object as parent,
 * and runs every registered follower on it right after it is made.
 */
#include "diary/the_diary.h"

#include "app/app.h"
#include "app/bring_forward.h"
#include "diary/diary.h"
#include "diary/text_window.h"

#include <QList>
#include <QPointer>

namespace {
// This is a QPointer, so a destroyed Diary reads as null and the next theDiary() makes a new one.
QPointer<Diary> s_diary;

QList<DiaryFollower> &followers()
{
    static QList<DiaryFollower> list;
    return list;
}
} // namespace

Diary &theDiary()
{
    if (!s_diary) {
        App *a = app();
        s_diary = new Diary(a->GetDiaryFolder(), a->GetDataFolder(), a);
        for (const DiaryFollower &follow : followers())
            follow(*s_diary);
    }
    return *s_diary;
}

bool diaryOpen()
{
    return !s_diary.isNull();
}

void whenDiaryMade(DiaryFollower follower)
{
    followers().append(std::move(follower));
}

void showDiaryWindow()
{
    TextWindow *window = textWindow();
    bringForward(window);
}
