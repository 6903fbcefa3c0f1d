#include "diary/page_session.h"

#include "app/page_names.h"
#include "diary/large_page.h"
#include "diary/page_file.h"

using namespace Qt::StringLiterals;

namespace {

// The edit field's plain text turns every no-break space into a space, so
// a page holding one would read back as changed and be rewritten merely by
// being shown. Such a difference is no edit.
bool sameText(const QString &body, const QString &loaded)
{
    if (body.size() != loaded.size())
        return false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar a = body.at(i);
        const QChar b = loaded.at(i);
        if (a != b && !(a == u' ' && b == QChar(QChar::Nbsp)))
            return false;
    }
    return true;
}

} // namespace

PageSession::PageSession(PageStore *store, QObject *parent) : QObject(parent), m_store(store) {}

void PageSession::toggleShiori()
{
    m_shiori = !m_shiori;
    m_shioriChenge = true;
}

void PageSession::setShiori(bool marked)
{
    m_shiori = marked;
    m_shioriChenge = true;
}

void PageSession::markFailed(const QString &reason, SaveResult &result)
{
    result.markFailed = true;
    result.reason = reason;
    if (!m_markWarned) {
        m_markWarned = true;
        emit markNotStorable(reason);
    }
}

void PageSession::setShownBody(const QString &body)
{
    const QString shown = normalizeBody(body);
    m_inhon = shown;
    if (!m_held && !m_readFailed && noteShownText(m_form, m_fileBody, shown))
        m_fileBody = shown;
}

SaveResult PageSession::NKaki(const QString &shown)
{
    return save(shown, false);
}

SaveResult PageSession::NKakiForQuit(const QString &shown)
{
    return save(shown, true);
}

SaveResult PageSession::save(const QString &shown, bool atQuit)
{
    SaveResult result;
    if (!m_loaded)
        return result;
    // The field holds only an excerpt of a page too large for it: whatever
    // it holds says nothing about the page, which stays as it is on disk.
    // Its check mark is a label and is still stored.
    if (m_held) {
        m_txtC = false;
        return saveMark(result);
    }
    const QString body = normalizeBody(shown);
    // The body belongs to the page last loaded, even when a caller has
    // already set the next date.
    // Compared with what the file holds: the text as loaded until a save
    // wrote something else, then that. A body typed back to the loaded text
    // after a save is a change, and a body already written is none, unless
    // its file went away (or came) behind the diary's back since.
    const bool bodyChanged =
        m_txtC || (m_written ? body != *m_written || m_store->exists(m_shownDate) == m_written->isEmpty()
                             : !sameText(body, m_inhon));
    if (!bodyChanged && !m_shioriChenge)
        return result;
    result.ran = true;

    if (bodyChanged && m_readFailed) {
        // What the file holds was never shown; writing now would replace it unseen.
        result.ok = false;
        result.reason = u"このページは読み込めなかったため、保存しません。"_s;
        return result;
    }
    if (bodyChanged && LargePage::tooLargeToEdit(body)) {
        // Saved, the page would be held from its next visit on, and could
        // no longer be edited or shortened here: the text stays on screen
        // for the user to shorten.
        if (!atQuit) {
            result.ok = false;
            result.reason = LargePage::tooLargeToSave(body.size());
            return result;
        }
        // At a quit no one is left to shorten it, and a quit refused for
        // it (a session ending, say) would go with the text all the same.
        // The text is kept where the next start can point to it; the page
        // stays as it is. Should the text not be kept either, the quit is
        // refused as before: the text on screen is then its only copy.
        if (m_keptAside != body) {
            const UnsavedText::Outcome kept = m_store->keepUnsavedText(m_shownDate, body);
            if (!kept.ok) {
                result.ok = false;
                result.reason =
                    u"ページが長すぎるため保存できず、Data フォルダに残すこともできませんでした（"_s +
                    kept.reason + u"）。短くしてから終了してください。"_s;
                return result;
            }
            m_keptAside = body;
            m_keptAsideName = kept.copyName;
        }
        result.keptAside = m_keptAsideName;
        return saveMark(result);
    }
    if (bodyChanged && m_lossy) {
        // The file is not valid UTF-8 (Shift-JIS copied in by hand, say):
        // its original bytes go aside before the first rewrite replaces
        // every character that could not be read.
        const StoreResult kept = m_store->keepOriginalAside(m_shownDate);
        if (!kept.ok) {
            result.ok = false;
            result.reason = kept.reason;
            return result;
        }
        m_lossy = false;
    }
    if (bodyChanged) {
        const bool existed = m_store->exists(m_shownDate);
        // Only the edit is written: the rest of the file keeps its own line
        // ends and characters, whatever the field made of them.
        StoredForm form = m_form;
        const QString text = storedTextAfterEdit(m_fileBody, body, form);
        // The page is written with the mark it is shown with, not with
        // whatever the file holds now: a file put back by hand (a copy
        // without its attributes) must not take the user's mark away.
        const StoreResult written = m_store->writeStoredText(m_shownDate, text, m_shiori);
        if (!written.ok) {
            result.ok = false;
            result.reason = written.reason;
            return result;
        }
        result.wrote = existed || !body.isEmpty();
        m_written = body;
        m_fileBody = body;
        m_form = std::move(form);
        if (written.markLost)
            markFailed(written.reason, result);
        else if (!body.isEmpty())
            m_shioriChenge = false; // the mark went with the text
    }
    m_txtC = false;
    return saveMark(result);
}

SaveResult PageSession::saveMark(SaveResult &result)
{
    if (m_shioriChenge && m_store->exists(m_shownDate)) {
        result.ran = true;
        const StoreResult marked = m_store->NShioriKaki(m_shownDate, m_shiori);
        if (marked.ok) {
            result.wrote = true;
            // Stored: the next save (every window switch makes one) has no
            // mark to write, and must not drop the month's list again.
            m_shioriChenge = false;
        } else {
            markFailed(marked.reason, result);
        }
    }
    if (result.wrote)
        emit pageSaved(m_shownDate);
    return result;
}

LoadedPage PageSession::NYomi()
{
    m_today = ClampToPageRange(m_today);
    const bool turned = !m_loaded || m_shownDate != m_today;
    m_shownDate = m_today;

    const StoredPage stored = m_store->readShown(m_today);
    LoadedPage page;
    page.date = m_today;
    page.exists = stored.exists;
    page.body = stored.body;
    page.marked = stored.marked;
    page.lossy = stored.lossy;
    page.readFailed = stored.readFailed;
    page.held = stored.exists && !stored.readFailed && (stored.held || LargePage::tooLargeToEdit(stored.body));
    if (stored.readFailed) {
        page.notice = u"このページは読み込めません。書き換えずにそのままにします。"_s;
    } else if (page.held) {
        // The field gets the excerpt alone: the page itself is never put
        // into it, nor written from it.
        bool whole = false;
        page.body = LargePage::excerpt(stored.body, &whole);
        page.notice = LargePage::notice(stored.bytes, whole && !stored.held);
    } else if (stored.lossy) {
        page.notice = u"このページは UTF-8 ではないため一部を読めません。書き換えると元のファイルを Data フォルダに残します。"_s;
    }
    if (stored.exists && !stored.readFailed)
        m_txtC = false;

    m_shiori = stored.marked;
    m_shioriChenge = false;
    m_inhon = page.body;
    m_fileBody = page.body;
    m_form = stored.form;
    m_written.reset();
    m_keptAside.reset();
    m_lossy = stored.lossy;
    m_readFailed = stored.readFailed;
    m_held = page.held;
    m_loaded = true;
    if (turned)
        emit pageTurned(m_today);
    return page;
}

SaveResult PageSession::MNKaki(const QString &body)
{
    const SaveResult result = NKaki(body);
    if (result.ok && m_loaded && !m_held) {
        m_inhon = normalizeBody(body);
        m_txtC = false;
    }
    return result;
}

PageTurn PageSession::turnTo(const QString &body, const Date &date)
{
    PageTurn turn;
    turn.save = NKaki(body);
    if (!turn.save.ok) {
        turn.beep = true;
        return turn;
    }
    m_today = date;
    turn.page = NYomi();
    turn.moved = true;
    return turn;
}

StoreResult PageSession::TmpKaki(const QString &body)
{
    return m_store->TmpKaki(m_shownDate, body);
}

std::optional<QString> PageSession::TmpYomi() const
{
    return m_store->TmpYomi(m_shownDate);
}
