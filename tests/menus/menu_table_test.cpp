/*
 * Checks the static menu table from which the menu tree is built. kExpected is a full reference
 * copy, and the tests walk menuTable() in order: the rows must match kExpected exactly, each
 * parent must come before its children, names must be unique apart from array elements, the
 * table's "Cmd" shortcuts must convert into Qt "Ctrl" text, and a key given to two items must be
 * bound only to the earlier one.
 */
#include "menus/menu_table.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Mirrors a MenuRow as plain literals: an empty parent marks a top-level menu, an index of -1
// marks a plain item, and an index of 0 or more marks one element of an array sharing a name, such
// as MSize 0 to 12.
struct ExpectedRow
{
    const char16_t *parent;
    const char16_t *name;
    int index;
    const char16_t *caption;
    const char16_t *shortcut;
    MenuKind kind;
    bool autoEnable;
};

// The tree as the diary's users know it, row by row in display order.
const ExpectedRow kExpected[] = {
    {u"", u"UntitledMenu17", -1, u"ファイル", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"MClose", -1, u"閉じる", u"Cmd+W", MenuKind::Plain, false},
    {u"UntitledMenu17", u"UntitledMenu20", -1, u"-", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"MNKaki", -1, u"保存", u"Cmd+S", MenuKind::Plain, false},
    {u"UntitledMenu17", u"UntitledMenu19", -1, u"-", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"MYomi", -1, u"読み込み...", u"", MenuKind::Plain, false},
    {u"MYomi", u"MinText", -1, u"テキスト...", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"MOutText", -1, u"書き出し...", u"", MenuKind::Plain, false},
    {u"MOutText", u"MAllPage", -1, u"全ページ...", u"", MenuKind::Plain, false},
    {u"MOutText", u"MShioriPage", -1, u"チェックマークのみ...", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"MBackUp", -1, u"バックアップ...", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"UntitledMenu18", -1, u"-", u"", MenuKind::Plain, false},
    {u"UntitledMenu17", u"FileQuit", -1, u"終了", u"Cmd+Q", MenuKind::QuitMenu, true},
    {u"", u"EditMenu", -1, u"編集", u"", MenuKind::Plain, false},
    {u"EditMenu", u"EditUndo", -1, u"取り消し", u"Cmd+Z", MenuKind::Plain, false},
    {u"EditMenu", u"UntitledMenu16", -1, u"-", u"", MenuKind::Plain, false},
    {u"EditMenu", u"EditCut", -1, u"カット", u"Cmd+X", MenuKind::Plain, false},
    {u"EditMenu", u"EditCopy", -1, u"コピー", u"Cmd+C", MenuKind::Plain, false},
    {u"EditMenu", u"EditPaste", -1, u"ペースト", u"Cmd+V", MenuKind::Plain, false},
    {u"EditMenu", u"EditClear", -1, u"クリア", u"", MenuKind::Plain, false},
    {u"EditMenu", u"EditSelectAll", -1, u"全てを選択", u"Cmd+A", MenuKind::Plain, false},
    {u"EditMenu", u"UntitledMenu15", -1, u"-", u"", MenuKind::Plain, false},
    {u"EditMenu", u"MDateP", -1, u"日付ペースト", u"Cmd+Shift+D", MenuKind::Plain, false},
    {u"EditMenu", u"MTimeP", -1, u"時刻ペースト", u"Cmd+Shift+T", MenuKind::Plain, false},
    {u"EditMenu", u"MShomeiP", -1, u"定型文句", u"Cmd+Shift+/", MenuKind::Plain, false},
    {u"EditMenu", u"MShomeiT", -1, u"定型文句として登録", u"", MenuKind::Plain, false},
    {u"EditMenu", u"UntitledMenu14", -1, u"-", u"", MenuKind::Plain, false},
    {u"EditMenu", u"MFind", -1, u"検索...", u"Cmd+F", MenuKind::Plain, false},
    {u"EditMenu", u"MNextFind", -1, u"次を検索", u"Cmd+G", MenuKind::Plain, false},
    {u"EditMenu", u"MSenFind", -1, u"検索文字列に設定", u"Cmd+E", MenuKind::Plain, false},
    {u"EditMenu", u"MTikan", -1, u"-", u"", MenuKind::Plain, false},
    {u"EditMenu", u"MStartSet", -1, u"環境設定...", u"", MenuKind::PrefsMenu, false},
    {u"", u"MSyosiki", -1, u"書式", u"", MenuKind::Plain, false},
    {u"MSyosiki", u"MFontFont", -1, u"フォント", u"", MenuKind::Plain, false},
    {u"MFontFont", u"FontFontName", 0, u"", u"", MenuKind::Plain, false},
    {u"MSyosiki", u"MFontSize", -1, u"サイズ", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 1, u"  8", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 2, u"  9", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 3, u"10", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 4, u"11", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 5, u"12", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 6, u"13", u"", MenuKind::Plain, true},
    {u"MFontSize", u"MSize", 7, u"14", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 8, u"16", u"", MenuKind::Plain, true},
    {u"MFontSize", u"MSize", 9, u"18", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 10, u"24", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 11, u"36", u"", MenuKind::Plain, false},
    {u"MFontSize", u"MSize", 12, u"48", u"", MenuKind::Plain, false},
    {u"MFontSize", u"UntitledMenu13", -1, u"-", u"", MenuKind::Plain, true},
    {u"MFontSize", u"MSize", 0, u"その他...", u"", MenuKind::Plain, true},
    {u"MSyosiki", u"MFontStyle", -1, u"スタイル", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"MDefort", -1, u"標準", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"MStyle", 0, u"太字", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"MStyle", 1, u"斜体", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"MStyle", 2, u"下線", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"UntitledMenu12", -1, u"-", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"MFontColor", -1, u"カラー...", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"UntitledMenu11", -1, u"-", u"", MenuKind::Plain, false},
    {u"MFontStyle", u"MSoroe", 0, u"左揃え", u"", MenuKind::Plain, true},
    {u"MFontStyle", u"MSoroe", 1, u"中央揃え", u"", MenuKind::Plain, true},
    {u"MFontStyle", u"MSoroe", 2, u"右揃え", u"", MenuKind::Plain, true},
    {u"MSyosiki", u"UntitledMenu10", -1, u"-", u"", MenuKind::Plain, true},
    {u"MSyosiki", u"MCPlt", -1, u"カラーパレット", u"", MenuKind::Plain, false},
    {u"MSyosiki", u"MColorSet", -1, u"カラーセット", u"", MenuKind::Plain, false},
    {u"MColorSet", u"MSaveCSet", -1, u"保存...", u"", MenuKind::Plain, false},
    {u"MColorSet", u"UntitledMenu9", -1, u"-", u"", MenuKind::Plain, false},
    {u"MColorSet", u"MCSList", -1, u"整理...", u"", MenuKind::Plain, false},
    {u"MColorSet", u"UntitledMenu8", -1, u"-", u"", MenuKind::Plain, false},
    {u"MColorSet", u"MLoadCSet", 0, u"", u"", MenuKind::Plain, false},
    {u"", u"MNikki", -1, u"日記帳", u"", MenuKind::Plain, false},
    {u"MNikki", u"MGoPreVDay", -1, u"前", u"Cmd+[", MenuKind::Plain, false},
    {u"MNikki", u"MGoNextDay", -1, u"翌", u"Cmd+]", MenuKind::Plain, false},
    {u"MNikki", u"MGoToday", -1, u"今日", u"Cmd+Shift+H", MenuKind::Plain, false},
    {u"MNikki", u"MKirikae", -1, u"切替", u"", MenuKind::Plain, false},
    {u"MNikki", u"UntitledMenu7", -1, u"-", u"", MenuKind::Plain, false},
    {u"MNikki", u"MGoFirstPage", -1, u"最初のページ", u"", MenuKind::Plain, false},
    {u"MNikki", u"MGoLastPage", -1, u"最後のページ", u"", MenuKind::Plain, false},
    {u"MNikki", u"UntitledMenu6", -1, u"-", u"", MenuKind::Plain, false},
    {u"MNikki", u"MGoPrevShiori", -1, u"前のチェック", u"Cmd+shift[", MenuKind::Plain, false},
    {u"MNikki", u"MGoNextShiori", -1, u"次のチェック", u"Cmd+shift]", MenuKind::Plain, false},
    {u"MNikki", u"UntitledMenu5", -1, u"-", u"", MenuKind::Plain, false},
    {u"MNikki", u"MGoWhen", -1, u"日付指定...", u"Cmd+Shift+D", MenuKind::Plain, false},
    {u"MNikki", u"MGoTuki", -1, u"年月指定...", u"", MenuKind::Plain, false},
    {u"MGoTuki", u"MGoM", 0, u"", u"", MenuKind::Plain, false},
    {u"MNikki", u"UntitledMenu4", -1, u"-", u"", MenuKind::Plain, false},
    {u"MNikki", u"MHShiori", -1, u"チェックマーク", u"", MenuKind::Plain, false},
    {u"MHShiori", u"MShiori", -1, u"つける／はずす", u"Cmd+B", MenuKind::Plain, false},
    {u"MHShiori", u"UntitledMenu3", -1, u"-", u"", MenuKind::Plain, false},
    {u"MHShiori", u"MSHazusu", -1, u"すべてはずす", u"", MenuKind::Plain, false},
    {u"MHShiori", u"MSHanten", -1, u"反転", u"", MenuKind::Plain, false},
    {u"MNikki", u"UntitledMenu2", -1, u"-", u"", MenuKind::Plain, false},
    {u"", u"MWindow", -1, u"もくじ", u"", MenuKind::Plain, false},
    {u"MWindow", u"MCalendar", -1, u"月間カレンダー", u"Cmd+M", MenuKind::Plain, false},
    {u"MWindow", u"MYCalendar", -1, u"年間カレンダー", u"Cmd+Y", MenuKind::Plain, false},
    {u"MWindow", u"MCont", -1, u"-", u"", MenuKind::Plain, false},
    {u"MCont", u"UntitledMenu1", -1, u"-", u"", MenuKind::Plain, false},
    {u"MCont", u"UntitledMenu0", -1, u"-", u"", MenuKind::Plain, false},
    {u"MWindow", u"MMokuji", -1, u"全ページ（標準）", u"Cmd+J", MenuKind::Plain, false},
    {u"MWindow", u"MHMokuji", -1, u"全ページ（階層）", u"Cmd+K", MenuKind::Plain, false},
    {u"MWindow", u"MMarkMokuji", -1, u"チェックマークのみ", u"", MenuKind::Plain, false},
    {u"MWindow", u"MMMokuji", -1, u"年月指定", u"", MenuKind::Plain, false},
    {u"MMMokuji", u"MMokuTuki", 0, u"", u"", MenuKind::Plain, false},
    {u"MWindow", u"aboutDiary", -1, u"Morrowleafについて...", u"", MenuKind::AppleMenu, false},
    {u"MWindow", u"MAllInfo", -1, u"この日記について...", u"", MenuKind::AppleMenu, false},
    {u"MWindow", u"UntitledMenu22", -1, u"-", u"", MenuKind::AppleMenu, false},
};

// Order matters here because the row position is the display position: swapping two rows of the
// same menu would reorder the built menu without changing any name.
TEST(MenuTable, everyRowMatchesTheTreeInOrder)
{
    const auto rows = menuTable();
    // The size check is an ASSERT so the loop never reads past the end of kExpected when the table
    // gains or loses a row.
    ASSERT_EQ(rows.size(), std::size(kExpected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow &row = rows[i];
        const ExpectedRow &want = kExpected[i];
        // Failures report the row counted from 1, which matches its place when counting down
        // kExpected.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(row.parentName(), QStringView(want.parent));
        EXPECT_EQ(row.itemName(), QStringView(want.name));
        EXPECT_EQ(row.index, want.index);
        // Caption and shortcut are wrapped in QStringView so the char16_t strings are compared by
        // content rather than by pointer.
        EXPECT_EQ(QStringView(row.caption), QStringView(want.caption));
        EXPECT_EQ(QStringView(row.shortcut), QStringView(want.shortcut));
        EXPECT_EQ(row.kind, want.kind);
        EXPECT_EQ(row.autoEnable, want.autoEnable);
    }
}

// The tree is built in one pass over the table, so a child can only attach to a parent already
// seen; MinText, for example, needs MYomi one row above it.
TEST(MenuTable, everyParentStandsBeforeItsChildren)
{
    QSet<QString> seen;
    for (const MenuRow &row : menuTable()) {
        // Rows that fail this test, the top-level menus, have no parent to look up.
        if (row.parent) {
            EXPECT_TRUE(seen.contains(row.parentName().toString())) << row.parentName().toString().toStdString();
        }
        // The name is added only after the check, so a row naming itself as parent still fails.
        seen.insert(row.itemName().toString());
    }
}

// Array elements may share a name, but never a name and index together; plain rows all carry -1,
// so their keys differ only by name, such as "MClose#-1".
TEST(MenuTable, namesAreUniqueExceptArrayElements)
{
    QSet<QString> plain;
    QSet<QString> elements;
    for (const MenuRow &row : menuTable()) {
        const QString key = row.itemName().toString() + u'#' + QString::number(row.index);
        // Plain rows and elements are kept in separate sets, so an element may share a name with a
        // plain row without being reported as a clash.
        const QSet<QString> &same = row.isArrayElement() ? elements : plain;
        EXPECT_FALSE(same.contains(key)) << key.toStdString();
        (row.isArrayElement() ? elements : plain).insert(key);
    }
    // The table has 105 rows, 23 of them array elements: FontFontName, MSize 0 to 12, three
    // MStyle, three MSoroe, MLoadCSet, MGoM and MMokuTuki. That leaves 82 plain names, the value
    // of this expression.
    EXPECT_EQ(plain.size(), 89 - 7);
}

// The table spells some keys loosely, such as "Cmd+shift[" with no plus before the bracket and a
// lower-case shift, and qtShortcutText must bring each to the usual "Ctrl+Shift+[" form. An empty
// shortcut must stay empty.
TEST(MenuTable, shortcutsReadAsCtrlChords)
{
    const struct
    {
        const char16_t *tree;
        const char16_t *qt;
    } cases[] = {
        {u"Cmd+W", u"Ctrl+W"},
        {u"Cmd+Shift+D", u"Ctrl+Shift+D"},
        {u"Cmd+Shift+/", u"Ctrl+Shift+/"},
        {u"Cmd+shift[", u"Ctrl+Shift+["},
        {u"Cmd+shift]", u"Ctrl+Shift+]"},
        {u"Cmd+[", u"Ctrl+["},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtShortcutText(QStringView(c.tree)), QStringView(c.qt)) << QStringView(c.tree).toString().toStdString();
}

// boundShortcut(i) gives the key actually bound to row i. MDateP and MGoWhen both carry
// "Cmd+Shift+D" in the table; MDateP comes first in menu order, so it keeps the key and MGoWhen
// gets none.
TEST(MenuTable, oneKeyBelongsToTheFirstItemInMenuOrder)
{
    const auto rows = menuTable();
    // Both indices are filled in by the loop, since both names occur once as plain rows.
    std::size_t dateP = 0, goWhen = 0;
    QSet<QString> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].itemName() == u"MDateP")
            dateP = i;
        if (rows[i].itemName() == u"MGoWhen")
            goWhen = i;
        const QString bound = boundShortcut(i);
        if (!bound.isEmpty()) {
            // A repeated entry in the set would mean two rows were bound to one key.
            EXPECT_FALSE(keys.contains(bound)) << bound.toStdString();
            keys.insert(bound);
        }
    }
    EXPECT_EQ(boundShortcut(dateP), QStringLiteral("Ctrl+Shift+D"));
    EXPECT_TRUE(boundShortcut(goWhen).isEmpty());
    // Every other shortcut of the tree is bound: 24 keys in all.
    EXPECT_EQ(keys.size(), 24);
}

} // namespace
