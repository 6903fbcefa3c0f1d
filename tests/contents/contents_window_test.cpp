#include "app/app.h"
#include "app/page_names.h"
#include "contents/contents_window.h"
#include "diary/text_window.h"
#include "menus/menu.h"
#include "platform/file_label.h"
#include "program/wiring.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ContentsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pinToday(Date::fromYmd(2024, 3, 5));
        app.LMX = 150;
        app.LMY = 170;
        app.LMW = 300;
        app.LMH = 300;
        app.TFC = {0, 0, 1};
        wireProgram();
    }
    void TearDown() override
    {
        for (List *w : lists())
            delete w;
        if (TextWindow::exists())
            delete TextWindow::instance();
        delete Menu::instance();
        Clock::unpin();
    }
    static QList<List *> lists()
    {
        QList<List *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<List *>(w))
                out << l;
        return out;
    }
    static List *titled(const QString &title)
    {
        for (List *l : lists())
            if (l->windowTitle() == title && l->isVisible())
                return l;
        return nullptr;
    }
    QString pageFile(int y, int m, int d) const
    {
        return QDir(QDir(home.dataRoot()).filePath(u"Diary"_s)).filePath(GetDate8Keta(Date::fromYmd(y, m, d)));
    }
    void writePage(int y, int m, int d, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(pageFile(y, m, d)).path());
        QFile f(pageFile(y, m, d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    TempHome home;
    App app;
};

} // namespace

TEST_F(ContentsWindowTest, allPagesOpensOneWindowWithCountAndReplacesOnlyItsOwnTitle)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 2, 1, "二月");
    textWindow();
    app.Mokuji();
    app.HanniMokuji(Date::fromYmd(2005, 1, 1), Date::fromYmd(2005, 12, 31));
    app.Mokuji();
    QApplication::processEvents();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    int shownAll = 0;
    for (List *l : lists())
        shownAll += l->isVisible() && l->windowTitle() == u"もくじ（全ページ）"_s;
    EXPECT_EQ(shownAll, 1);
    EXPECT_EQ(all->STCount->text(), u"- / 2"_s);
    EXPECT_EQ(all->itiran->topLevelItem(1)->text(5), u"　二月"_s);
    EXPECT_TRUE(titled(u"もくじ（2005.1.1〜2005.12.31）"_s));
    EXPECT_EQ(all->property(List::kindProperty()).toString(), u"contents"_s);
}

TEST_F(ContentsWindowTest, choosingARowTurnsTheDiaryAndTheCountFollows)
{
    writePage(2005, 1, 3, "一月");
    writePage(2005, 2, 1, "二月");
    TextWindow *w = textWindow();
    app.Mokuji();
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    all->itiran->setCurrentItem(all->itiran->topLevelItem(1));
    EXPECT_EQ(all->STCount->text(), u"2 / 2"_s);
    EXPECT_EQ(w->Today(), Date::fromYmd(2005, 2, 1));
}

TEST_F(ContentsWindowTest, aCheckBoxShowsTheStoredMarkAndDropsTheMonthCache)
{
    writePage(2005, 1, 3, "一月");
    textWindow();
    app.Mokuji();
    const QString cache = QDir(home.dataRoot()).filePath(u"Data/List/200501"_s);
    ASSERT_TRUE(QFile::exists(cache));
    List *all = titled(u"もくじ（全ページ）"_s);
    ASSERT_TRUE(all);
    all->itiran->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(GetFileLabel(pageFile(2005, 1, 3)), 1);
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(all->itiran->topLevelItem(0)->checkState(0), Qt::Checked);
}

TEST_F(ContentsWindowTest, treeShowsFoldersAndExpandsToDays)
{
    writePage(2005, 1, 3, "三日");
    writePage(2005, 1, 15, "十五日");
    writePage(2005, 2, 1, "二月");
    textWindow();
    app.HMokuji();
    List *tree = titled(u"もくじ（階層）"_s);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->STCount->text(), u"- / 2"_s);
    QTreeWidgetItem *jan = tree->Hitiran->topLevelItem(0);
    EXPECT_EQ(jan->text(4), u"2"_s);
    jan->setExpanded(true);
    ASSERT_EQ(jan->childCount(), 2);
    EXPECT_EQ(jan->child(1)->text(3), u"15"_s);
    EXPECT_EQ(tree->GetDateFromHitiranLine(2), Date::fromYmd(2005, 1, 15));
    jan->setExpanded(false);
    EXPECT_EQ(jan->childCount(), 0);
}

TEST_F(ContentsWindowTest, submenusFollowTheFirstAndLastPage)
{
    textWindow();
    app.MCount = 0;
    app.MakeMokuTuki();
    EXPECT_EQ(menu()->item(u"MMokuTuki", 0)->text(), u"なし"_s);
    EXPECT_EQ(app.MCount, 0);
    writePage(2002, 3, 1, "a");
    writePage(2005, 5, 1, "b");
    app.MakeMokuTuki();
    EXPECT_EQ(app.MCount, 19);
    EXPECT_EQ(menu()->elements(u"MGoM").size(), 19);
    EXPECT_EQ(menu()->item(u"MGoM", 18)->text(), u"2005/5"_s);
    QFile::remove(pageFile(2002, 3, 1));
    app.MakeMokuTuki();
    EXPECT_EQ(app.MCount, 1);
    EXPECT_EQ(menu()->elements(u"MMokuTuki").size(), 1);
    EXPECT_EQ(menu()->item(u"MMokuTuki", 0)->text(), u"2005/5"_s);
}
