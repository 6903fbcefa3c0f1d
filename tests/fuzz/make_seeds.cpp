// Writes the starting inputs of the fuzz targets: files as the program's
// own writers make them, so the fuzzer begins from valid files and mutates
// them into damaged ones.
//   fuzz_seeds FOLDER   → FOLDER/fuzz_NAME/NN for every target

#include "app/prefs_codec.h"
#include "colours/colour_set_file.h"
#include "colours/palette_file.h"
#include "contents/contents_list.h"
#include "diary/page_file.h"
#include "holidays/holiday_rules_file.h"
#include "maintenance/pass_file.h"
#include "platform/shift_jis.h"

#include "../support/apple_double_builder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Root folder taken from the command line; every seed path is built under it, so main must set it
// before any of the seed functions run.
QString g_root;
// Cleared by any failed write and never set back, so a single failed seed makes main exit with 1
// while the other seeds are still written.
bool g_ok = true;

// Writes bytes to ROOT/target/NN, with the number padded with zeros to two digits: target
// "fuzz_palette" and number 3 give ".../fuzz_palette/03". A failed open and a short write both
// count as a failure. The result of mkpath is not checked, but a missing folder makes the open
// fail.
void seed(const char *target, int number, const QByteArray &bytes)
{
    const QString folder = g_root + u'/' + QString::fromLatin1(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QString::number(number).rightJustified(2, u'0'));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s/%d\n", target, number);
        g_ok = false;
    }
}

const PrefsEnvironment kEnv{u"Noto Sans CJK JP"_s, HsvColor{0, 0, 0}};

// Settings as the codec fills them when there is no preferences file, for kEnv.
Settings defaults()
{
    Settings s;
    PrefsCodec::setNoFileDefaults(s, kEnv);
    return s;
}

// Starts from the defaults and changes numbers, flags, a colour and several non-ASCII strings, so
// the encoded file differs from the plain one in many fields and exercises the string encoding.
Settings customised()
{
    Settings s = defaults();
    s.TWX = 300;
    s.TWP = u"pg2006.11.30"_s;
    s.TFN = u"ヒラギノ角ゴ Pro W3"_s;
    s.TSZ = 18;
    s.TBL = true;
    s.TxtColor = HsvColor{0.5, 0.25, 0.75};
    s.UNM = u"山田花子"_s;
    s.TTL = u"日々の記録"_s;
    s.Kensakugo = u"桜"_s;
    s.Tikango = u"さくら"_s;
    s.HSS = u"0019802030"_s;
    s.BSimple = true;
    s.BPMekuriSitei = true;
    s.PMekuriRange = 7;
    return s;
}

void prefsSeeds()
{
    // Seed 3 is the customised file cut to 300 bytes, so the fuzzer also starts from a truncated
    // file.
    const QByteArray plain = PrefsCodec::encode(defaults());
    const QByteArray custom = PrefsCodec::encode(customised());
    seed("fuzz_prefs", 1, plain);
    seed("fuzz_prefs", 2, custom);
    seed("fuzz_prefs", 3, custom.left(300));
    // The predecessor's file has the first 75 fields, its strings in
    // Shift-JIS; our writer's fields up to 75 are laid out the same.
    seed("fuzz_prefs_predecessor", 1, plain);
    // These strings are ASCII letters only, so their bytes read the same as UTF-8 or as Shift-JIS.
    Settings old = defaults();
    old.TFN = u"Osaka"_s;
    old.UNM = u"yamada"_s;
    old.CRT = u"ABCD"_s;
    seed("fuzz_prefs_predecessor", 2, PrefsCodec::encode(old));
}

// Seed 1 holds the default rules. Seed 2 starts from empty rules and adds one fixed-date rule and
// one weekday rule. Seed 3 is an empty file.
void holidaySeeds()
{
    seed("fuzz_holiday_rules", 1, HolidayRulesFile::encode(HolidayRules()));
    HolidayRules few = HolidayRules::empty();
    few.PHDSet.append(PHDRule{5, 1, u"創立記念日"_s, 1990, 2039});
    few.PHWSet.append(PHWRule{10, u"第二"_s, u"月曜"_s, u"体育の日"_s, 2000, 2039});
    seed("fuzz_holiday_rules", 2, HolidayRulesFile::encode(few));
    seed("fuzz_holiday_rules", 3, QByteArray());
}

void colourSeeds()
{
    // n runs on across the built-in sets, so the customised set takes the next number: with k
    // built-in sets it is written as k+1.
    int n = 0;
    for (const BuiltInColorSet &set : builtInColorSets())
        seed("fuzz_colour_set", ++n, encodeColorSet(set.colours));
    seed("fuzz_colour_set", ++n, encodeColorSet(colorSetOf(customised())));

    PaletteFile palette;
    seed("fuzz_palette", 1, encodePaletteFile(palette));
    // Hue rises and saturation falls with the index, so no two cells are alike: cell 64 gets h 0.5
    // and s 0.75.
    for (int i = 0; i < kPaletteCells; ++i)
        palette.cells[i] = HsvColor{i / 128.0, 1.0 - i / 256.0, 0.5};
    palette.width = 420;
    palette.height = 260;
    const QByteArray painted = encodePaletteFile(palette);
    seed("fuzz_palette", 2, painted);
    seed("fuzz_palette", 3, painted.left(16 * 24)); // the first row alone
}

void listCacheSeeds()
{
    QList<ContentsRow> rows;
    // One marked row with text and one unmarked row with an empty excerpt. Seed 2 drops the last 9
    // bytes, giving the reader a file that ends early.
    rows.append(ContentsRow{true, u"2006"_s, u"11"_s, u"3"_s, u"12"_s, contentsExcerpt(u"晴れ。\n散歩に出た。"_s, true)});
    rows.append(ContentsRow{false, u"2006"_s, u"11"_s, u"30"_s, u"0"_s, contentsExcerpt(QString(), true)});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ListCash::write(buffer, rows);
    seed("fuzz_list_cache", 1, buffer.data());
    seed("fuzz_list_cache", 2, buffer.data().left(buffer.data().size() - 9));
}

void textSeeds()
{
    const QString body = u"今日は雨。\n\n傘を忘れた。 rain\tand wind 😀"_s;
    const QByteArray page = encodePageText(body);
    seed("fuzz_page_decode", 1, page);
    seed("fuzz_page_decode", 2, QByteArray("line one\r\nline two\nline three\r"));
    // If the Shift-JIS conversion fails, value_or writes an empty seed instead of none.
    seed("fuzz_page_decode", 3, Utf8ToSSjis(u"シフトJISの頁"_s).value_or(QByteArray()));
    // A body that begins with U+FEFF, as a user may type or paste it.
    seed("fuzz_page_decode", 4, encodePageText(QChar(0xFEFF) + body));

    seed("fuzz_text_import", 1, page);
    // Some bytes are placed before the body, and each \n is turned into \r\n, so the importer's
    // handling of both is seeded.
    seed("fuzz_text_import", 2, QByteArray("\xEF\xBB\xBF") + body.toUtf8().replace('\n', "\r\n"));
    seed("fuzz_text_import", 3, Utf8ToSSjis(u"シフトJISの文"_s).value_or(QByteArray()));
}

void passSeeds()
{
    // The hash comes from the real writer in a temporary folder, which is removed when dir goes
    // out of scope. On failure no password seeds are written and the run is marked failed. Seed 3
    // is plain text, not in the writer's form.
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !PassFile::write(dir.path(), u"seed password"_s, &error)) {
        std::fprintf(stderr, "cannot write a password file: %s\n", qPrintable(error));
        g_ok = false;
        return;
    }
    QFile file(PassFile::path(dir.path()));
    file.open(QIODevice::ReadOnly);
    const QByteArray hash = file.readAll();
    seed("fuzz_pass_file", 1, hash);
    seed("fuzz_pass_file", 2, hash + '\n');
    seed("fuzz_pass_file", 3, QByteArray("secret"));
}

// Companions as an old Mac or an unpacked archive leaves them: weather,
// mark and title; a fork without resources; no fork at all.
void appleDoubleSeeds()
{
    using namespace AppleDoubleBuilder;
    // Resources 1001 to 1003 are the ones the fuzz target reads as weather, mark and title. The
    // title falls back to "T" if it cannot be converted. Seed 4 is a bare fork, which the target
    // also tries directly.
    seed("fuzz_apple_double", 1,
         companion({{1001, "4"}, {1002, "1"}, {1003, Utf8ToSSjis(u"散歩"_s).value_or("T")}}));
    seed("fuzz_apple_double", 2, companion({}));
    seed("fuzz_apple_double", 3, appleDouble(QByteArray(), false));
    seed("fuzz_apple_double", 4, resourceFork({{1003, "T"}}));
}

} // namespace

// The exit status is 2 for wrong usage, 1 if any seed failed, and 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    prefsSeeds();
    holidaySeeds();
    colourSeeds();
    listCacheSeeds();
    textSeeds();
    passSeeds();
    appleDoubleSeeds();
    return g_ok ? 0 : 1;
}
