#include "diary/diary_commands.h"

#include "app/app.h"
#include "app/long_text_edit.h"
#include "app/ok_dialog.h"
#include "app/long_work.h"
#include "app/wait_dialog.h"
#include "diary/bulk_marks.h"
#include "diary/diary_shapes.h"
#include "diary/page_session.h"
#include "diary/page_store.h"
#include "diary/text_window.h"
#include "diary/when_go.h"
#include "diary/window_links.h"
#include "diary/window_paint.h"
#include "menus/menu.h"
#include "menus/menu_marks.h"
#include "menus/text_import.h"
#include "platform/beep.h"
#include "platform/folder_handles.h"
#include "platform/fonts.h"
#include "platform/qcolor_bridge.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUndo = u"取り消し"_s;
const QString kRedo = u"やり直し"_s;

DiaryCommandDialogs::OpenFile g_openFile;
DiaryCommandDialogs::PickColour g_pickColour;
DiaryCommandDialogs::Progress g_progress;

QString chooseImportFile(QWidget *parent)
{
    if (g_openFile)
        return g_openFile(parent);
    // Not the working folder, which is wherever the program happened to be
    // started: the user's own files begin at home, where export and backup
    // also look.
    return QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(),
                                        u"テキスト (*.txt *.text *.TXT);;すべてのファイル (*)"_s);
}

std::optional<QColor> pickColour(QWidget *parent, const QColor &start)
{
    if (g_pickColour)
        return g_pickColour(parent, start);
    const QColor picked = QColorDialog::getColor(start, parent, u"選択してください..."_s);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

// The selection as plain text, "\n" between lines.
QString selectedText(const TextWindow *w)
{
    return w->honbun()->selectedPageText();
}

// The state the enabling rule asks about the diary on disk, kept between
// passes: listing 11,000 page names on every menu opening or shortcut
// would be felt.
class DiaryFacts : public QObject
{
public:
    static inline const QString kName = u"diaryMenuFacts"_s;
    explicit DiaryFacts(TextWindow *window) : QObject(window), m_window(window)
    {
        setObjectName(kName);
        connect(window->session(), &PageSession::pageSaved, this, [this] { m_fresh = false; });
        window->installEventFilter(this);
    }
    void refresh()
    {
        if (m_fresh)
            return;
        const PageStore *store = m_window->session()->store();
        m_first = store->GetFirstDate();
        m_last = store->GetLastDate();
        // Anything at all in the page folder is worth a backup; a file
        // standing where the folder should be lists nothing. A page known to
        // the store answers that without opening the folder after every save.
        m_hasEntry = m_first.has_value();
        if (!m_hasEntry) {
            m_hasEntry = !FolderHandles::entriesBelowRoot(store->diaryFolder(), nullptr, 1).empty();
        }
        m_fresh = true;
    }
    void invalidate() { m_fresh = false; }
    std::optional<Date> first() const { return m_first; }
    std::optional<Date> last() const { return m_last; }
    bool hasEntry() const { return m_hasEntry; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Pages may have come or gone while another window was in front.
        if (watched == m_window && event->type() == QEvent::WindowActivate)
            m_fresh = false;
        return false;
    }

private:
    TextWindow *m_window;
    bool m_fresh = false;
    std::optional<Date> m_first, m_last;
    bool m_hasEntry = false;
};

DiaryFacts *factsOf(TextWindow *w)
{
    // Found by name: the class carries no meta-object of its own to be
    // found by type.
    if (QObject *found = w->findChild<QObject *>(DiaryFacts::kName, Qt::FindDirectChildrenOnly))
        return static_cast<DiaryFacts *>(found);
    return new DiaryFacts(w);
}

void showFailure(TextWindow *w, const QString &reason)
{
    beep();
    w->showStatus(reason);
}

// Program edits: the text goes in place of the selection and the page
// counts as changed, so the next save writes it.
void insertIntoBody(TextWindow *w, const QString &text)
{
    if (w->refusesEdit())
        return;
    w->replaceSelection(text);
    w->session()->setTxtC(true);
}

QAction *undoItem()
{
    return menu()->item(u"EditUndo");
}

void editUndo(TextWindow *w)
{
    if (w->refusesEdit())
        return;
    QAction *item = undoItem();
    PageSession *session = w->session();
    if (item->text() == kUndo) {
        const StoreResult kept = session->TmpKaki(w->bodyText());
        if (!kept.ok) {
            // Without the buffer the typed text could not come back.
            showFailure(w, kept.reason);
            return;
        }
        w->NYomi();
        item->setText(kRedo);
        session->setTxtC(true);
        return;
    }
    const std::optional<QString> buffered = session->TmpYomi();
    if (!buffered) {
        // The buffer belongs to another page: redo never writes there.
        item->setText(kUndo);
        beep();
        return;
    }
    w->honbun()->showPageText(*buffered, true);
    session->setTxtC(true);
    if (w->NKaki())
        item->setText(kUndo);
}

void importText(TextWindow *w)
{
    if (w->refusesEdit())
        return;
    const QString path = chooseImportFile(w);
    if (path.isEmpty())
        return;
    // Only a regular file is read: a pipe or a device under the chosen name
    // would hold the program on its open or its read for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        showFailure(w, u"ファイルを読み込めませんでした。"_s);
        return;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        showFailure(w, u"ファイルを読み込めませんでした。"_s);
        return;
    }
    const ImportedText imported = readImportText(file);
    if (!imported.ok) {
        showFailure(w, imported.reason);
        return;
    }
    w->honbun()->showPageText(w->bodyText() + imported.text, true);
    w->session()->setTxtC(true);
}

void explicitSave(TextWindow *w)
{
    const SaveResult saved = w->session()->MNKaki(w->bodyText());
    if (saved.ok)
        return;
    const QString reason = saved.reason.isEmpty() ? u"ページを保存できませんでした。"_s : saved.reason;
    showFailure(w, reason);
    // The user asked for this save and waits for it: the narrow status
    // line may show only the first characters of why it was not made.
    OKDialog::notice(reason);
}

void openYearOrMonth(TextWindow *w, int index)
{
    QAction *item = menu()->item(u"MGoM", index);
    if (!item)
        return;
    const auto range = rangeOfYearMonthCaption(item->text());
    if (!range)
        return;
    w->turnTo(range->from);
}

void bulkMarks(TextWindow *w, bool invert)
{
    // The page is saved first; when that fails the command stops, since
    // the reload at its end would drop the text on screen.
    if (!w->NKaki())
        return;
    const QString question =
        invert ? u"チェックマークのあるページのチェックをはずし、チェックマークのないページにチェックをつけます。"_s
               : u"すべてのチェックマークをはずします。"_s;
    if (!OKDialog::question(question))
        return;
    const PageStore &store = *w->session()->store();
    // The progress display counts the page files, the only items visited.
    DiaryCommandDialogs::Progress shown = g_progress;
    if (!shown.start) {
        shown.start = [](int total) {
            waitModule::initWait();
            waitModule::PMax = total;
        };
        shown.step = [](int step) { waitModule::WaitHyoji(step); };
        shown.finish = [] { waitModule::finishWait(); };
    }
    bool started = false;
    auto progress = [&](int step, int total) {
        if (!started) {
            started = true;
            if (shown.start)
                shown.start(total);
        }
        if (shown.step)
            shown.step(step);
    };
    if (!invert)
        w->setCursor(Qt::WaitCursor);
    w->update();
    const auto written = [w](const Date &date) { w->diary().tellChanged(date); };
    LongWork work;
    const MarkChanges changes = invert ? invertAllMarks(store, progress, written, &work)
                                       : clearAllMarks(store, progress, written, &work);
    if (shown.finish)
        shown.finish();
    w->unsetCursor();
    // The page shown is read again for its mark before the keys typed
    // meanwhile reach it, and they reach it before the notice opens.
    w->NYomi();
    work.end();
    // A quit asked for meanwhile found the change whole, and runs now.
    if (work.stopped())
        return;
    OKDialog::notice(invert ? invertMarksNotice(changes) : clearMarksNotice(changes));
}

void pickTextColour(TextWindow *w)
{
    App *a = app();
    const std::optional<QColor> picked = pickColour(w, toQColor(a->TxtColor));
    // A cancelled picker changes nothing.
    if (!picked)
        return;
    a->TxtColor = fromQColor(*picked);
    BodyEdit *body = w->honbun();
    // The colour is the whole body's: a colour carried by the characters
    // themselves would keep text typed since an earlier choice in that
    // earlier colour.
    QTextCharFormat noColour;
    noColour.clearForeground();
    QTextCursor all(body->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(noColour);
    body->setCurrentCharFormat(noColour);
    WindowPaint::setTextColor(body, toQColor(a->TxtColor));
}

} // namespace

namespace DiaryCommandDialogs {
void setOpenFile(OpenFile chooser)
{
    g_openFile = std::move(chooser);
}
void setPickColour(PickColour picker)
{
    g_pickColour = std::move(picker);
}
void setProgress(Progress progress)
{
    g_progress = std::move(progress);
}
} // namespace DiaryCommandDialogs

DiaryMenuState diaryMenuState(TextWindow *w)
{
    DiaryMenuState s;
    const App *a = app();
    const PageSession *session = w->session();
    s.body = w->bodyText();
    s.selectedText = selectedText(w);
    s.txtC = session->TxtC();
    s.inhon = session->inhon();
    s.pageDate = session->Today();
    s.today = Clock::today();
    DiaryFacts *facts = factsOf(w);
    facts->refresh();
    s.firstPage = facts->first();
    s.lastPage = facts->last();
    s.diaryFolderHasItems = facts->hasEntry();
    s.stockPhrase = a->TSN;
    s.findWord = a->Kensakugo;
    s.replaceWord = a->Tikango;
    s.fontCount = int(installedFontFamilies().size());
    return s;
}

void registerDiaryMenuHandlers(TextWindow *window)
{
    QPointer<TextWindow> guard(window);
    TextWindow *w = window;
    App *a = app();
    MenuHandlerTable t;
    auto plain = [](auto fn) { return [fn](int) { fn(); return false; }; };
    auto indexed = [](auto fn) { return [fn](int index) { fn(index); return false; }; };

    t.add(u"FontFontName"_s, indexed([w, a](int i) {
              a->FntNo = i;
              FontMenuCheck();
              w->SetFont();
          }));
    t.add(u"MGoToday"_s, plain([w] { w->GoToday(); }));
    t.add(u"MGoFirstPage"_s, plain([w] { w->GoFirstPage(); }));
    t.add(u"MGoLastPage"_s, plain([w] { w->GoLastPage(); }));
    t.add(u"MGoPreVDay"_s, plain([w] { w->HidariYaji(); }));
    t.add(u"MGoNextDay"_s, plain([w] { w->MigiYaji(); }));
    t.add(u"MInText"_s, plain([w] { importText(w); }));
    t.add(u"EditSelectAll"_s, plain([w] { w->honbun()->selectWholePage(); }));
    t.add(u"EditUndo"_s, plain([w] { editUndo(w); }));
    t.add(u"MShomeiT"_s, plain([w, a] { a->TSN = selectedText(w); }));
    t.add(u"MShomeiP"_s, plain([w, a] {
              QString phrase = a->TSN;
              phrase.replace(u"\r\n"_s, u"\n"_s);
              phrase.replace(u'\r', u'\n');
              insertIntoBody(w, phrase);
          }));
    t.add(u"MDateP"_s, plain([w] {
              insertIntoBody(w, QLocale::system().toString(Clock::today().toQDate(), QLocale::LongFormat));
          }));
    t.add(u"MTimeP"_s, plain([w] {
              insertIntoBody(w, QLocale::system().toString(Clock::now(), QLocale::LongFormat));
          }));
    t.add(u"MGoWhen"_s, plain([] { WhenGo::showDialog(); }));
    t.add(u"MDefort"_s, plain([w, a] {
              a->TBL = a->TIT = a->TUL = false;
              StyleMenuCheck();
              w->session()->setTxtC(true);
              w->SetFont();
          }));
    t.add(u"MNKaki"_s, plain([w] { explicitSave(w); }));
    t.add(u"MShiori"_s, plain([w] { w->toggleMark(); }));
    t.add(u"MGoM"_s, indexed([w](int i) { openYearOrMonth(w, i); }));
    t.add(u"MSHazusu"_s, plain([w] { bulkMarks(w, false); }));
    t.add(u"MSHanten"_s, plain([w] { bulkMarks(w, true); }));
    t.add(u"MGoNextShiori"_s, plain([w] { w->GoNextShiori(); }));
    t.add(u"MGoPrevShiori"_s, plain([w] { w->GoPrevShiori(); }));
    t.add(u"MSize"_s, indexed([w, a](int i) {
              if (i >= 1 && i <= 12) {
                  if (QAction *item = menu()->item(u"MSize", i))
                      a->TSZ = sizeOfCaption(item->text());
                  SizeMenuCheck();
              }
              w->SetFont();
          }));
    t.add(u"MKirikae"_s, plain([w] { w->cycleArrowStep(); }));
    t.add(u"MStyle"_s, indexed([w, a](int i) {
              if (i == 0)
                  a->TBL = !a->TBL;
              else if (i == 1)
                  a->TIT = !a->TIT;
              else if (i == 2)
                  a->TUL = !a->TUL;
              StyleMenuCheck();
              w->SetFont();
          }));
    t.add(u"MSenFind"_s, plain([w, a] {
              a->Kensakugo = selectedText(w);
              w->diary().findNext().clear();
          }));
    t.add(u"msoroe"_s, indexed([w, a](int i) {
              a->txtAlignment = i;
              StyleMenuCheck();
              w->SetFont();
          }));
    t.add(u"MFontColor"_s, plain([w] { pickTextColour(w); }));
    // The items of the folders above (find, the palette) that the window
    // answers while it is in front.
    for (const DiaryWindowLinks::Handlers &more : diaryWindowLinks().menuHandlers)
        more(*w, t);

    // Undo belongs to the page it was made on: another page starts afresh.
    QObject::connect(w->session(), &PageSession::pageTurned, w, [] {
        if (QAction *item = undoItem())
            item->setText(kUndo);
    });
    menu()->registerWindow(w, std::move(t), [guard](EnabledItems &items) {
        if (guard)
            diaryEnableRule(diaryMenuState(guard), items);
    });
    // The body's undo and select all are the diary's own (above).
    Menu::claimEditing(w->honbun());
    Menu::claimEditing(w->honbun()->largeField());
}
