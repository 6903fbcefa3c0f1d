#pragma once

#include "platform/date.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Reading the predecessor's diary: its folder P holds "Diary", one folder
// per month (named YYYYMM), each holding one file per written day named by
// the day's number since 1904-01-01. The text is Shift-JIS; weather, check
// mark and title lived in the file's resource fork, which reaches Linux as
// an AppleDouble companion.
//
// Everything read here is outside input. Folders and files are opened one
// level at a time relative to their parent and never through a symbolic
// link, so nothing outside P is reached by way of a link; sizes are capped
// and every item that cannot be read is named in its page's `problem`.
// Nothing is ever written into P.

// One old page as found.
struct OldPage
{
    QString place;  // "200306/36296", for the user
    int number = 0; // the day number of the name
    bool readable = false;
    QByteArray text; // the whole data fork, raw Shift-JIS
    bool hasFork = false;
    QByteArray weather; // "TEXT" 1001
    QByteArray mark;    // "TEXT" 1002
    QByteArray title;   // "TEXT" 1003, Shift-JIS
    QString problem;    // what could not be read; "" when the page came whole
};

class OldDiary
{
public:
    // The largest old page read; the predecessor's own pages were tiny.
    static constexpr qsizetype kMaxPageSize = 64 * 1024 * 1024;

    explicit OldDiary(const QString &predecessorFolder);
    ~OldDiary();
    OldDiary(const OldDiary &) = delete;
    OldDiary &operator=(const OldDiary &) = delete;

    // Opens P/Diary and lists it. False when it is missing, a link, not a
    // folder or cannot be read.
    bool open();
    // The items of P/Diary, in ascending order of name.
    const QStringList &items() const;

    // When `item` is a month folder, calls `visit` for each of its items
    // that is a page by its name, in ascending order of name. Anything else
    // is passed over.
    void forEachPage(const QString &item, const std::function<void(const OldPage &)> &visit);

    // The value of a name made of decimal digits only; nothing for any
    // other name (a sign, a space, letters after the digits) or more than
    // nine digits.
    static std::optional<int> numberOfName(QStringView name);
    // Month folders: strictly between 100000 and 250000.
    static bool isMonthName(QStringView name);
    // Pages: strictly between 2 and 100000.
    static bool isPageName(QStringView name);
    static Date dateOfPage(int number) { return Date::fromDayNumber(number); }

private:
    struct Private;
    std::unique_ptr<Private> d;
};
