#include "maintenance/migration_flow.h"

#include "app/app.h"
#include "app/long_work.h"
#include "app/wait_dialog.h"
#include "holidays/holidays_in_force.h"
#include "maintenance/ikou_window.h"
#include "maintenance/migration.h"
#include "maintenance/migration_prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// A list for an alert: the first lines, then how many more.
QString listed(const QStringList &lines)
{
    constexpr int kShown = 15;
    QString text = lines.mid(0, kShown).join(u'\r');
    if (lines.size() > kShown)
        text += u"\r…ほか "_s + QString::number(lines.size() - kShown) + u" 件"_s;
    return text;
}

} // namespace

void fromFennelToMorrow()
{
    App *a = app();
    const QString name = a->GetAppName();
    // A migration cut short by a quit or a crash left its note. Done again
    // from the start it gives each page once: the first old page of each
    // day replaces what the cut-short run wrote, so no text is joined twice.
    const QString noteFolder = QDir(a->GetFennelFolder()).filePath(u"Data"_s);
    const bool cutShort = Migration::isUnderWay(noteFolder);
    // The note goes once the migration returns to a start that goes on,
    // however it ends: the diary opens then and may be written, and a
    // migration offered again would write over it. A quit leaves it.
    const auto clearNote = qScopeGuard([&] {
        if (!a->quitRequested())
            Migration::clearUnderWay(noteFolder);
    });
    const bool accepted =
        cutShort
            ? MigrationPrompts::ask(u"Fennelbrook から"_s + name +
                                        u" へのデータ引き継ぎ処理は途中で中止されました。"
                                        u"もう一度引き継ぎ処理を行います。"_s,
                                    u"途中まで引き継いだデータのままスタートする場合は、"
                                    u"「引き継がない」をクリックしてください。"_s,
                                    u"引き継ぐ"_s, u"引き継がない"_s)
            : MigrationPrompts::ask(u"Fennelbrook から"_s + name + u" へのデータ引き継ぎ処理を行います。"_s,
                                    u"新規にスタートする場合は、「引き継がない」をクリックしてください。"_s,
                                    u"引き継ぐ"_s, u"引き継がない"_s);
    if (!accepted)
        return;

    const auto chosen = MigrationPrompts::chooseItem(
        u"フォルダ選択"_s, u"引き継ぎ元のアプリケーション本体を選択してください。"_s, u"選択"_s);
    if (!chosen || chosen->isEmpty()) {
        a->ShowAlert(u"処理を中止します。"_s);
        return;
    }
    const QString predecessor = QFileInfo(QDir::cleanPath(QFileInfo(*chosen).absoluteFilePath())).path();

    switch (Migration::checkPredecessor(predecessor)) {
    case Migration::FolderCheck::NoData:
        a->ShowAlert(u"Dataフォルダが存在しません。処理を中止します。"_s);
        return;
    case Migration::FolderCheck::NoDiary:
        a->ShowAlert(u"Diaryフォルダが存在しません。処理を中止します。"_s);
        return;
    case Migration::FolderCheck::Ok:
        break;
    }
    const QString oldData = QDir(predecessor).filePath(u"Data"_s);

    const QString data = a->GetDataFolder();
    if (data.isEmpty())
        return; // the start-up tells about the data root itself

    // Before the first file of ours is written.
    if (const AtomicFile::Result noted = Migration::noteUnderWay(data); !noted) {
        a->ShowAlert(noted.reason + u"処理を中止します。"_s);
        return;
    }

    QStringList failures; // our writes that failed: no completion notice then
    QStringList problems; // the predecessor's items that could not be read

    const Migration::StepResult password = Migration::migratePassword(oldData, data);
    if (!password.message.isEmpty())
        a->ShowAlert(password.message);
    if (!password.ok)
        failures << u"PassW"_s;

    IkouWindow::Close();
    ikouWindow()->ShowModal();
    IkouWindow::Close();

    OldDiary old(predecessor);
    if (!old.open() || old.items().isEmpty())
        return;

    const QString diary = a->GetDiaryFolder();
    if (diary.isEmpty())
        return;
    Migration::PageConverter converter(old, diary, Migration::Options{a->BIkouTenki, a->BIkouTitle});
    LongWork work;
    waitModule::initWait();
    waitModule::PMax = int(old.items().size());
    for (int i = 0; i < old.items().size(); ++i) {
        // A quit asked for meanwhile stops the work between folders: every
        // page written so far is whole, and is made durable below.
        if (stopAt(&work, i + 1, waitModule::PMax))
            break;
        converter.convertItem(old.items().at(i));
    }
    converter.finish(&work);
    waitModule::finishWait();
    work.end();
    if (work.stopped()) {
        a->Quit();
        return;
    }
    failures << converter.failures();
    problems << converter.problems();

    const QString oldPrefs = QDir(oldData).filePath(u"FNBK Prefs"_s);
    if (!a->OldPrefYomi(oldPrefs))
        failures << u"Mrwlf Prefs：設定を保存できませんでした"_s;

    QString rulesError;
    switch (OldSyukuHenkan(QDir(oldData).filePath(u"PHData"_s), data, &rulesError)) {
    case RulesFileOutcome::Loaded:
    case RulesFileOutcome::Missing:
        break;
    case RulesFileOutcome::Damaged:
        problems << u"PHData：壊れているため祝日の設定は引き継げませんでした"_s;
        break;
    case RulesFileOutcome::Unreadable:
        problems << u"PHData：読めないため祝日の設定は引き継げませんでした"_s;
        break;
    case RulesFileOutcome::WriteFailed:
        failures << u"PHData："_s + rulesError;
        break;
    }

    Migration::migrateColourSets(oldData, data, &failures);

    if (!failures.isEmpty()) {
        a->ShowAlert(u"引き継ぎを完了できませんでした。次の項目を書き込めませんでした。\r"_s +
                     listed(failures));
        return;
    }
    Migration::clearUnderWay(data);
    if (!problems.isEmpty())
        a->ShowAlert(u"次の項目は読めなかったため、引き継げなかった部分があります。\r"_s + listed(problems));
    a->ShowAlert(u"移行処理完了しました。\r"_s + name + u"はいったん終了しますので、再度起動してください。"_s,
                 App::AlertKind::Done);
    a->Quit();
}
