#include "app/app.h"
#include "app/ok_dialog.h"
#include "app/page_names.h"
#include "colours/colour_set_file.h"
#include "contents/contents_list.h"
#include "diary/page_folder.h"
#include "diary/page_store.h"
#include "maintenance/pass_file.h"
#include "menus/menu.h"
#include "platform/atomic_file.h"
#include "platform/date.h"
#include "program/wiring.h"
#include "support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A folder of the data root replaced by a link to another user's folder
// while the diary runs: the program's own stores, working on the paths
// they were given at the start, neither read, write nor delete anything
// there, and each of their operations fails cleanly.

namespace {

const Date kMine = Date::fromYmd(2024, 3, 1);   // a page in both diaries
const Date kNew = Date::fromYmd(2024, 3, 2);    // a page in neither
const Date kTheirs = Date::fromYmd(2024, 3, 3); // a page in theirs alone

class PlantedLinks : public ::testing::TestWithParam<const char16_t *>
{
protected:
    void SetUp() override
    {
        App::setAlertHook([this](const QString &text) { alerts << text; });
        OKDialog::setModalHook([](OKDialog &box) { box.OKCaption->pressed(); });
        wireProgram();
        App::setDiaryWindow([this]() -> QWidget * {
            if (!window)
                window = std::make_unique<QWidget>();
            return window.get();
        });
    }

    void TearDown() override
    {
        App::setDiaryWindow(nullptr);
        App::setAlertHook(nullptr);
        OKDialog::setModalHook(nullptr);
        OKDialog::Close();
        window.reset();
        delete Menu::instance();
    }

    QString root() const { return home.dataRoot(); }
    QString data() const { return root() + u"/Data"_s; }
    QString diary() const { return root() + u"/Diary"_s; }

    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Another user's folder holding, at its top and in folders named like
    // the diary's, files of the names the diary uses.
    void makeTheirs()
    {
        const QString listName = ListCash::fileName(2024, 3);
        for (const QString &sub : {QString(), u"/Diary"_s, u"/Colorset"_s, u"/List"_s}) {
            const QString folder = theirs.path() + sub;
            for (const QString &name : {GetDate8Keta(kMine), GetDate8Keta(kNew), GetDate8Keta(kTheirs),
                                        u"PassW"_s, u"temp"_s, u"Mine"_s, listName})
                put(folder + u'/' + name, "theirs");
        }
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(theirs.path()).constData(), 4321, 4321), 0);
            QDirIterator it(theirs.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                ASSERT_EQ(::chown(QFile::encodeName(it.next()).constData(), 4321, 4321), 0);
        }
    }

    // Every name, owner, time and byte of the other user's folder.
    QStringList snapshot() const
    {
        QStringList state;
        QDirIterator it(theirs.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QString line = info.filePath() + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch()) +
                           u' ' + QString::number(info.ownerId());
            if (info.isFile()) {
                QFile file(info.filePath());
                line += u' ' + QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
            }
            state << line;
        }
        state.sort();
        return state;
    }

    TempHome home;
    QTemporaryDir theirs;
    QStringList alerts;
    std::unique_ptr<QWidget> window;
};

TEST_P(PlantedLinks, nothingInTheOtherFolderIsReadChangedOrDeleted_andEachOperationFailsCleanly)
{
    const QString linked = QString::fromUtf16(GetParam());
    const bool dataLinked = linked == u"Data";
    const bool diaryLinked = linked == u"Diary";
    const bool setsLinked = dataLinked || linked == u"Data/Colorset";

    // The diary's own data, there before the start.
    put(diary() + u'/' + GetDate8Keta(kMine), "mine");
    QDir().mkpath(data() + u"/Colorset"_s);
    ASSERT_TRUE(ColorSetStore(data()).save(u"Mine"_s, ColorSet{}));
    QDir().mkpath(data() + u"/List"_s);
    makeTheirs();
    const QStringList before = snapshot();
    ASSERT_EQ(before.size(), 4 * 7 + 3);

    App app;
    ASSERT_TRUE(app.Open());
    // Planted after the start accepted the root: the real folder is moved
    // aside and a link to the other user's folder takes its place.
    const QString planted = root() + u'/' + linked;
    ASSERT_TRUE(QDir().rename(planted, planted + u".aside"_s));
    ASSERT_TRUE(QFile::link(theirs.path(), planted));

    PageStore store(diary(), data());
    // Listing the page folder.
    EXPECT_FALSE(store.PageNames().contains(GetDate8Keta(kTheirs)));
    EXPECT_EQ(store.diaryUnreadable(), diaryLinked);
    EXPECT_EQ(PageFolder(diary()).isOpen(), !diaryLinked);
    // Reading, saving and deleting (by emptying) a page.
    const StoredPage read = store.read(kMine);
    EXPECT_EQ(read.body, diaryLinked ? QString() : u"mine"_s);
    EXPECT_EQ(store.write(kNew, u"new"_s).ok, !diaryLinked);
    EXPECT_EQ(store.write(kMine, QString()).ok, !diaryLinked);
    // The undo buffer in Data.
    EXPECT_EQ(store.TmpKaki(kMine, u"undo"_s).ok, !dataLinked);
    EXPECT_EQ(store.TmpYomi(kMine).has_value(), !dataLinked);
    // Deleting a colour set.
    EXPECT_EQ(ColorSetStore(data()).remove(u"Mine"_s), !setsLinked);
    // Saving and deleting the password file.
    EXPECT_EQ(PassFile::write(data(), u"secret"_s), !dataLinked);
    EXPECT_EQ(PassFile::remove(data()), !dataLinked);
    // Writing and deleting a month list cache.
    ContentsBuilder contents(store);
    contents.flatList(kMine, Date::fromYmd(2024, 3, 31), false);
    contents.DelListCash(kMine);

    EXPECT_EQ(snapshot(), before);

    // The real folder back, for the quit.
    ASSERT_TRUE(QFile::remove(planted));
    ASSERT_TRUE(QDir().rename(planted + u".aside"_s, planted));
}

INSTANTIATE_TEST_SUITE_P(Folders, PlantedLinks,
                         ::testing::Values(u"Data", u"Diary", u"Data/Colorset", u"Data/List"),
                         [](const auto &info) {
                             return QString::fromUtf16(info.param).replace(u'/', u'_').toStdString();
                         });

} // namespace
