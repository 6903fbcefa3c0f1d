/*
 * Holds the whole menu bar as one flat, ordered table of rows and derives from it the Qt shortcut
 * text each row receives. Rows name their parent by item name, and a parent row always comes
 * before its children, so a builder walking menuTable() in order has already made each parent.
 * qtShortcutText converts the tree's shortcut notation into Qt key text. boundShortcut runs that
 * conversion over every row once, on its first call, and gives each key only to the first row that
 * uses it. isGrowingArray names the item arrays that have a single table row, element 0, and gain
 * their other elements at run time.
 */
#include "menus/menu_table.h"

#include <QSet>

#include <array>

namespace {

// A short alias, so the many plain rows fit the table's aligned columns.
constexpr MenuKind P = MenuKind::Plain;

// clang-format off
constexpr std::array<MenuRow, 105> kRows{{
    {nullptr,             u"UntitledMenu17", -1, u"ファイル",             u"",            P, false},
    {u"UntitledMenu17",   u"MClose",         -1, u"閉じる",               u"Cmd+W",       P, false},
    {u"UntitledMenu17",   u"UntitledMenu20", -1, u"-",                    u"",            P, false},
    {u"UntitledMenu17",   u"MNKaki",         -1, u"保存",                 u"Cmd+S",       P, false},
    {u"UntitledMenu17",   u"UntitledMenu19", -1, u"-",                    u"",            P, false},
    {u"UntitledMenu17",   u"MYomi",          -1, u"読み込み...",          u"",            P, false},
    {u"MYomi",            u"MinText",        -1, u"テキスト...",          u"",            P, false},
    {u"UntitledMenu17",   u"MOutText",       -1, u"書き出し...",          u"",            P, false},
    {u"MOutText",         u"MAllPage",       -1, u"全ページ...",          u"",            P, false},
    {u"MOutText",         u"MShioriPage",    -1, u"チェックマークのみ...", u"",            P, false},
    {u"UntitledMenu17",   u"MBackUp",        -1, u"バックアップ...",      u"",            P, false},
    {u"UntitledMenu17",   u"UntitledMenu18", -1, u"-",                    u"",            P, false},
    {u"UntitledMenu17",   u"FileQuit",       -1, u"終了",                 u"Cmd+Q",       MenuKind::QuitMenu, true},
    {nullptr,             u"EditMenu",       -1, u"編集",                 u"",            P, false},
    {u"EditMenu",         u"EditUndo",       -1, u"取り消し",             u"Cmd+Z",       P, false},
    {u"EditMenu",         u"UntitledMenu16", -1, u"-",                    u"",            P, false},
    {u"EditMenu",         u"EditCut",        -1, u"カット",               u"Cmd+X",       P, false},
    {u"EditMenu",         u"EditCopy",       -1, u"コピー",               u"Cmd+C",       P, false},
    {u"EditMenu",         u"EditPaste",      -1, u"ペースト",             u"Cmd+V",       P, false},
    {u"EditMenu",         u"EditClear",      -1, u"クリア",               u"",            P, false},
    {u"EditMenu",         u"EditSelectAll",  -1, u"全てを選択",           u"Cmd+A",       P, false},
    {u"EditMenu",         u"UntitledMenu15", -1, u"-",                    u"",            P, false},
    {u"EditMenu",         u"MDateP",         -1, u"日付ペースト",         u"Cmd+Shift+D", P, false},
    {u"EditMenu",         u"MTimeP",         -1, u"時刻ペースト",         u"Cmd+Shift+T", P, false},
    {u"EditMenu",         u"MShomeiP",       -1, u"定型文句",             u"Cmd+Shift+/", P, false},
    {u"EditMenu",         u"MShomeiT",       -1, u"定型文句として登録",   u"",            P, false},
    {u"EditMenu",         u"UntitledMenu14", -1, u"-",                    u"",            P, false},
    {u"EditMenu",         u"MFind",          -1, u"検索...",              u"Cmd+F",       P, false},
    {u"EditMenu",         u"MNextFind",      -1, u"次を検索",             u"Cmd+G",       P, false},
    {u"EditMenu",         u"MSenFind",       -1, u"検索文字列に設定",     u"Cmd+E",       P, false},
    {u"EditMenu",         u"MTikan",         -1, u"-",                    u"",            P, false},
    {u"EditMenu",         u"MStartSet",      -1, u"環境設定...",          u"",            MenuKind::PrefsMenu, false},
    {nullptr,             u"MSyosiki",       -1, u"書式",                 u"",            P, false},
    {u"MSyosiki",         u"MFontFont",      -1, u"フォント",             u"",            P, false},
    {u"MFontFont",        u"FontFontName",    0, u"",                     u"",            P, false},
    {u"MSyosiki",         u"MFontSize",      -1, u"サイズ",               u"",            P, false},
    {u"MFontSize",        u"MSize",           1, u"  8",                  u"",            P, false},
    {u"MFontSize",        u"MSize",           2, u"  9",                  u"",            P, false},
    {u"MFontSize",        u"MSize",           3, u"10",                   u"",            P, false},
    {u"MFontSize",        u"MSize",           4, u"11",                   u"",            P, false},
    {u"MFontSize",        u"MSize",           5, u"12",                   u"",            P, false},
    {u"MFontSize",        u"MSize",           6, u"13",                   u"",            P, true},
    {u"MFontSize",        u"MSize",           7, u"14",                   u"",            P, false},
    {u"MFontSize",        u"MSize",           8, u"16",                   u"",            P, true},
    {u"MFontSize",        u"MSize",           9, u"18",                   u"",            P, false},
    {u"MFontSize",        u"MSize",          10, u"24",                   u"",            P, false},
    {u"MFontSize",        u"MSize",          11, u"36",                   u"",            P, false},
    {u"MFontSize",        u"MSize",          12, u"48",                   u"",            P, false},
    {u"MFontSize",        u"UntitledMenu13", -1, u"-",                    u"",            P, true},
    {u"MFontSize",        u"MSize",           0, u"その他...",            u"",            P, true},
    {u"MSyosiki",         u"MFontStyle",     -1, u"スタイル",             u"",            P, false},
    {u"MFontStyle",       u"MDefort",        -1, u"標準",                 u"",            P, false},
    {u"MFontStyle",       u"MStyle",          0, u"太字",                 u"",            P, false},
    {u"MFontStyle",       u"MStyle",          1, u"斜体",                 u"",            P, false},
    {u"MFontStyle",       u"MStyle",          2, u"下線",                 u"",            P, false},
    {u"MFontStyle",       u"UntitledMenu12", -1, u"-",                    u"",            P, false},
    {u"MFontStyle",       u"MFontColor",     -1, u"カラー...",            u"",            P, false},
    {u"MFontStyle",       u"UntitledMenu11", -1, u"-",                    u"",            P, false},
    {u"MFontStyle",       u"MSoroe",          0, u"左揃え",               u"",            P, true},
    {u"MFontStyle",       u"MSoroe",          1, u"中央揃え",             u"",            P, true},
    {u"MFontStyle",       u"MSoroe",          2, u"右揃え",               u"",            P, true},
    {u"MSyosiki",         u"UntitledMenu10", -1, u"-",                    u"",            P, true},
    {u"MSyosiki",         u"MCPlt",          -1, u"カラーパレット",       u"",            P, false},
    {u"MSyosiki",         u"MColorSet",      -1, u"カラーセット",         u"",            P, false},
    {u"MColorSet",        u"MSaveCSet",      -1, u"保存...",              u"",            P, false},
    {u"MColorSet",        u"UntitledMenu9",  -1, u"-",                    u"",            P, false},
    {u"MColorSet",        u"MCSList",        -1, u"整理...",              u"",            P, false},
    {u"MColorSet",        u"UntitledMenu8",  -1, u"-",                    u"",            P, false},
    {u"MColorSet",        u"MLoadCSet",       0, u"",                     u"",            P, false},
    {nullptr,             u"MNikki",         -1, u"日記帳",               u"",            P, false},
    {u"MNikki",           u"MGoPreVDay",     -1, u"前",                   u"Cmd+[",       P, false},
    {u"MNikki",           u"MGoNextDay",     -1, u"翌",                   u"Cmd+]",       P, false},
    {u"MNikki",           u"MGoToday",       -1, u"今日",                 u"Cmd+Shift+H", P, false},
    {u"MNikki",           u"MKirikae",       -1, u"切替",                 u"",            P, false},
    {u"MNikki",           u"UntitledMenu7",  -1, u"-",                    u"",            P, false},
    {u"MNikki",           u"MGoFirstPage",   -1, u"最初のページ",         u"",            P, false},
    {u"MNikki",           u"MGoLastPage",    -1, u"最後のページ",         u"",            P, false},
    {u"MNikki",           u"UntitledMenu6",  -1, u"-",                    u"",            P, false},
    {u"MNikki",           u"MGoPrevShiori",  -1, u"前のチェック",         u"Cmd+shift[",  P, false},
    {u"MNikki",           u"MGoNextShiori",  -1, u"次のチェック",         u"Cmd+shift]",  P, false},
    {u"MNikki",           u"UntitledMenu5",  -1, u"-",                    u"",            P, false},
    {u"MNikki",           u"MGoWhen",        -1, u"日付指定...",          u"Cmd+Shift+D", P, false},
    {u"MNikki",           u"MGoTuki",        -1, u"年月指定...",          u"",            P, false},
    {u"MGoTuki",          u"MGoM",            0, u"",                     u"",            P, false},
    {u"MNikki",           u"UntitledMenu4",  -1, u"-",                    u"",            P, false},
    {u"MNikki",           u"MHShiori",       -1, u"チェックマーク",       u"",            P, false},
    {u"MHShiori",         u"MShiori",        -1, u"つける／はずす",       u"Cmd+B",       P, false},
    {u"MHShiori",         u"UntitledMenu3",  -1, u"-",                    u"",            P, false},
    {u"MHShiori",         u"MSHazusu",       -1, u"すべてはずす",         u"",            P, false},
    {u"MHShiori",         u"MSHanten",       -1, u"反転",                 u"",            P, false},
    {u"MNikki",           u"UntitledMenu2",  -1, u"-",                    u"",            P, false},
    {nullptr,             u"MWindow",        -1, u"もくじ",               u"",            P, false},
    {u"MWindow",          u"MCalendar",      -1, u"月間カレンダー",       u"Cmd+M",       P, false},
    {u"MWindow",          u"MYCalendar",     -1, u"年間カレンダー",       u"Cmd+Y",       P, false},
    {u"MWindow",          u"MCont",          -1, u"-",                    u"",            P, false},
    {u"MCont",            u"UntitledMenu1",  -1, u"-",                    u"",            P, false},
    {u"MCont",            u"UntitledMenu0",  -1, u"-",                    u"",            P, false},
    {u"MWindow",          u"MMokuji",        -1, u"全ページ（標準）",     u"Cmd+J",       P, false},
    {u"MWindow",          u"MHMokuji",       -1, u"全ページ（階層）",     u"Cmd+K",       P, false},
    {u"MWindow",          u"MMarkMokuji",    -1, u"チェックマークのみ",   u"",            P, false},
    {u"MWindow",          u"MMMokuji",       -1, u"年月指定",             u"",            P, false},
    {u"MMMokuji",         u"MMokuTuki",       0, u"",                     u"",            P, false},
    {u"MWindow",          u"aboutDiary",     -1, u"Morrowleafについて...", u"",           MenuKind::AppleMenu, false},
    {u"MWindow",          u"MAllInfo",       -1, u"この日記について...",  u"",            MenuKind::AppleMenu, false},
    {u"MWindow",          u"UntitledMenu22", -1, u"-",                    u"",            MenuKind::AppleMenu, false},
}};
// clang-format on

} // namespace

// Returns a read-only span over the table. The table has static storage and its strings are
// literals, so the span and every row pointer stay valid for the whole run.
std::span<const MenuRow> menuTable()
{
    return kRows;
}

QString qtShortcutText(QStringView tree)
{
    // An empty tree shortcut, which most rows have, gives an empty QString, and boundShortcuts
    // reads that as no key.
    if (tree.isEmpty())
        return {};
    // The result is built prefix by prefix. Each recognised prefix is removed from rest, so
    // whatever remains after both checks is the key itself and is appended unchanged.
    QString out;
    QStringView rest = tree;
    // Only a leading "Cmd+" is translated, and it becomes "Ctrl+". Qt on macOS maps Ctrl in a key
    // sequence to the Command key, so the same text serves both platforms.
    if (rest.startsWith(u"Cmd+")) {
        out += u"Ctrl+";
        // mid(4) skips the four characters of "Cmd+": "Cmd+W" leaves "W", and the result is
        // "Ctrl+W".
        rest = rest.mid(4);
    }
    // Shift is tested after Cmd is removed. For "Cmd+Shift+T" the rest is "Shift+T", and mid(6)
    // leaves "T", giving "Ctrl+Shift+T".
    if (rest.startsWith(u"Shift+")) {
        out += u"Shift+";
        rest = rest.mid(6);
    } else if (rest.startsWith(u"shift") && rest.size() > 5) {
        // The two check-mark stepping items glue the key to a lower-case
        // "shift"; they mean the same chord as "Shift+".
        out += u"Shift+";
        // mid(5) drops the five letters of "shift", which has no plus. "Cmd+shift[" leaves rest
        // "shift[" after Cmd, then "[", giving "Ctrl+Shift+[". The size() > 5 test keeps a bare
        // "shift" as the key text instead of treating it as a prefix.
        rest = rest.mid(5);
    }
    // Any other text, such as the slash in "Cmd+Shift+/" or a key with no prefix, passes through
    // unchanged.
    out += rest;
    return out;
}

namespace {

// Each row's key, or none where an earlier row holds the same key.
std::vector<QString> boundShortcuts()
{
    // Rows are walked in table order, so "first" means first in menu order. bound has one slot per
    // row, and each slot starts empty.
    const auto rows = menuTable();
    std::vector<QString> bound(rows.size());
    QSet<QString> taken;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The converted Qt text is compared, not the tree text, so two spellings of one chord
        // collide: "Cmd+shift[" and "Cmd+Shift+[" both become "Ctrl+Shift+[". MGoWhen repeats
        // MDateP's earlier "Cmd+Shift+D" and therefore gets no key.
        QString mine = qtShortcutText(QStringView(rows[i].shortcut));
        // Rows without a key, and rows that repeat a key already taken, keep their empty slot.
        if (mine.isEmpty() || taken.contains(mine))
            continue;
        taken.insert(mine);
        // taken receives its copy first, and mine is moved into the slot last because it is not
        // read again.
        bound[i] = std::move(mine);
    }
    return bound;
}

} // namespace

QString boundShortcut(std::size_t row)
{
    // Under C++ rules for function-local statics the vector is built once, on the first call, and
    // later calls only index the cached vector.
    static const std::vector<QString> bound = boundShortcuts();
    // A row number past the table, 105 or more, returns an empty QString and never indexes out of
    // range.
    return row < bound.size() ? bound[row] : QString();
}

bool isGrowingArray(QStringView name)
{
    // The comparison is exact and case-sensitive, unlike the lookups of MenuHandlerTable. Each of
    // these four names has only element 0 in the table.
    return name == u"FontFontName" || name == u"MLoadCSet" || name == u"MGoM" || name == u"MMokuTuki";
}
