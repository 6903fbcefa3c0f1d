/*
 * Rewrites the check-mark file label of every page the store names, either clearing the marks or
 * turning them over, and builds the notices the commands end with. Both loops read a label with
 * GetFileLabel and write it with SetFileLabel, tallying outcomes in a MarkChanges. A nonzero
 * result from SetFileLabel counts as failed and skips the written callback for that page.
 */
#include "diary/bulk_marks.h"

#include "app/page_names.h"
#include "diary/page_store.h"
#include "platform/file_label.h"

using namespace Qt::StringLiterals;

namespace {

// Adds a second line naming the pages that failed, or nothing when none failed, so a run without
// failures ends in a one-line notice.
QString failedLine(int failed)
{
    if (failed <= 0)
        return {};
    return u"\r"_s + QString::number(failed) + u" 枚のページはチェックマークを書き込めませんでした。"_s;
}

} // namespace

MarkChanges clearAllMarks(const PageStore &store, const MarkProgress &progress, const MarkWritten &written,
                          WorkStep *step)
{
    MarkChanges changes;
    const QStringList names = store.PageNames();
    const int total = int(names.size());
    for (int i = 0; i < total; ++i) {
        // Asked for the windows' sake alone; see the header.
        if (step)
            step->stopRequested();
        const Date date = Get8KetaToDate(names.at(i));
        const QString path = store.GetPageFile(date);
        // Unmarked pages are skipped before the progress call, so progress steps only at marked
        // pages, while still reporting i + 1 out of every page name.
        if (GetFileLabel(path) == 0)
            continue;
        if (progress)
            progress(i + 1, total);
        if (SetFileLabel(path, 0) != 0) {
            ++changes.failed;
            continue;
        }
        ++changes.removed;
        if (written)
            written(date);
    }
    return changes;
}

MarkChanges invertAllMarks(const PageStore &store, const MarkProgress &progress, const MarkWritten &written,
                           WorkStep *step)
{
    MarkChanges changes;
    const QStringList names = store.PageNames();
    const int total = int(names.size());
    for (int i = 0; i < total; ++i) {
        // Asked for the windows' sake alone; see the header.
        if (step)
            step->stopRequested();
        if (progress)
            progress(i + 1, total);
        const Date date = Get8KetaToDate(names.at(i));
        const QString path = store.GetPageFile(date);
        // Any label above zero counts as a mark and is written back as 0; an unmarked page gets 1.
        const bool marked = GetFileLabel(path) > 0;
        if (SetFileLabel(path, marked ? 0 : 1) != 0) {
            ++changes.failed;
            continue;
        }
        ++(marked ? changes.removed : changes.added);
        if (written)
            written(date);
    }
    return changes;
}

QString clearMarksNotice(const MarkChanges &changes)
{
    const QString head = changes.removed > 0
                             ? QString::number(changes.removed) + u" 個のチェックマークをはずしました。"_s
                             : u"チェックマークのついたページはありませんでした。"_s;
    return head + failedLine(changes.failed);
}

QString invertMarksNotice(const MarkChanges &changes)
{
    return QString::number(changes.removed) + u" 枚はずして、\r"_s + QString::number(changes.added) +
           u" 枚はさみました。"_s + failedLine(changes.failed);
}
