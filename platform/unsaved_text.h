#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A page too long to be saved does not go with the program at a quit: its
// text is written into the Data folder, where damaged files are kept aside
// too, under a name no page can have, and the next start tells the user
// where it is, once. The page file itself is left as it was.
namespace UnsavedText {

struct Outcome
{
    bool ok = false;
    QString copyName; // its name in the Data folder
    QString reason;   // why it could not be kept
};

// Writes `bytes` as "<what>.unsaved-<8 hex digits>" into the data folder
// (`what` names the page for the user, "Diary 20261214") and notes it for
// the next start. The same text kept before is not written again.
Outcome keepForNextStart(const QString &dataFolder, const QString &what, const QByteArray &bytes);

// The copy's name for these bytes.
QString copyName(const QString &what, const QByteArray &bytes);

// What the next start tells of each text kept since the last start; the
// note is then removed, so each is told once. Only copies still there are
// told.
QStringList takeNotices(const QString &dataFolder);

// What the user is told of one copy.
QString notice(const QString &copyName);

// The note in the data folder listing the copies not yet told.
inline constexpr char16_t kNoteName[] = u"Unsaved Notice";

} // namespace UnsavedText
