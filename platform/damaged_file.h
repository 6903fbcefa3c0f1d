#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A damaged file (preferences cut short, a palette, colour set, holiday
// rules or month list that cannot be read whole) is copied aside into the
// Data folder before the program writes that file again, so the user can
// still take back what it held. The copy's name says what it was and that
// it is damaged; the same damaged content is copied only once.
namespace DamagedFile {

struct Outcome
{
    bool copied = false; // a new copy was made: tell the user
    QString copyName;    // its name in the Data folder
    QString reason;      // why no copy could be made (empty when none was needed)
};

// `what` names the file for the user and in the copy's name ("Mrwlf
// Prefs", "Colorset 01 春", "List 200601"): one file-name component.
// With `announce`, a new copy adds its notice to takeNotices(); without,
// the caller tells the user itself.
Outcome keepAside(const QString &dataFolder, const QString &what, const QByteArray &bytes,
                  bool announce = true);

// The copy's name for these bytes: "<what>.damaged-<8 hex digits>".
QString copyName(const QString &what, const QByteArray &bytes);

// The name of a copy kept in the Data folder for these bytes:
// "<what><tag><8 hex digits of the content>", one file-name component the
// system takes (at most 255 bytes), so the same content always has the
// same name and another content another.
QString contentCopyName(const QString &what, const QString &tag, const QByteArray &bytes);

// Is `name` such a copy? Copies are never read as settings or sets.
bool isDamagedCopy(const QString &name);

// What the user is told once, when a copy was made.
QString notice(const QString &what, const QString &copyName);

// The notices of copies made since the last call; the windows show them
// (core code never opens a message box itself).
QStringList takeNotices();

} // namespace DamagedFile
