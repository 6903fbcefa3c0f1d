#pragma once

#include "maintenance/old_diary.h"
#include "platform/atomic_file.h"
#include "platform/work_step.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Taking the predecessor's data over, once, at the first start. The steps
// here are plain file work; the start-up asks the questions, shows the
// progress and tells the outcome. Nothing in the predecessor's folders is
// ever written.
namespace Migration {

// What the predecessor's folder P lacks, in the order the start-up asks.
enum class FolderCheck
{
    Ok,
    NoData,
    NoDiary
};
// Only whether an item of that name stands there (a file, a folder, even a
// dangling link).
FolderCheck checkPredecessor(const QString &predecessorFolder);

// The note in our Data that a migration is under way: written before its
// first file, and kept until it returns to a start that goes on, so a quit
// or a crash in between leaves it for the next start to find.
AtomicFile::Result noteUnderWay(const QString &dataFolder);
bool isUnderWay(const QString &dataFolder);
// Nothing happens when there is no note.
void clearUnderWay(const QString &dataFolder);

struct Options
{
    bool weather = false; // each page begins with a weather line
    bool title = false;   // … and a title line
};

// The stored bytes of a migrated page: the weather and title lines the
// options ask for (only when the old page had a fork), then the old text
// converted from Shift-JIS, its line breaks as they were.
QByteArray pageBytes(const OldPage &page, const Options &options);

// The old check mark: resource 1002 reads "1".
bool isMarked(const OldPage &page);

// Converts the pages of the old Diary into `diaryFolder`, one item of the
// old Diary at a time. Two old pages of one day become one page: the
// earlier text, a blank line, the later text.
class PageConverter
{
public:
    PageConverter(OldDiary &old, const QString &diaryFolder, const Options &options);

    void convertItem(const QString &item);
    // Makes every written page durable (one sync of the folder's file
    // system instead of one per page). False, with a failure noted, when
    // that did not succeed. While the disk takes its time, `step` is asked
    // whether to stop; asked to, it returns false at once, noting nothing:
    // the migration is then cut short, and the next start brings the pages
    // over again.
    bool finish(WorkStep *step = nullptr);

    int pagesWritten() const { return int(m_marked.size()); }
    // Old pages (or their companions) that could not be read, each named.
    const QStringList &problems() const { return m_problems; }
    // Pages of ours that could not be written, each named with the reason.
    const QStringList &failures() const { return m_failures; }

private:
    void convertPage(const OldPage &page);

    OldDiary &m_old;
    QString m_diary;
    Options m_options;
    QHash<int, bool> m_marked; // day number → written with a mark
    QStringList m_problems;
    QStringList m_failures;
};

// The predecessor kept its password in plain Shift-JIS text. The password
// it stands for: converted exactly, one trailing line end dropped. Nothing
// when the bytes are no Shift-JIS, or nothing is left.
std::optional<QString> oldPassword(const QByteArray &bytes);

// Takes P/Data/PassW over as our own password file (a hash, never the
// text). Missing: nothing happens and the result is ok with no message.
struct StepResult
{
    bool ok = true;
    QString message; // for the user, when there is something to say
};
StepResult migratePassword(const QString &oldDataFolder, const QString &dataFolder);

// Copies the colour-set files of P/Data/Colorset into our Colorset folder,
// which is created even when the predecessor has none (so the built-in sets
// are not added later). Only regular files with a usable set name come
// over; each file that could not be copied is named in `failures`.
bool migrateColourSets(const QString &oldDataFolder, const QString &dataFolder, QStringList *failures);

} // namespace Migration
