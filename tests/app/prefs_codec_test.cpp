/*
 * Tests PrefsCodec, which reads and writes the preferences file as 80 fields in a fixed order,
 * against a byte image built here without the codec. Numbers are big-endian 16-bit values, colours
 * are three big-endian doubles, and strings carry a one-byte length before their bytes. Image
 * holds what a fresh start writes, and each bad-value case swaps one field to see what the reader
 * puts in its place. Other tests cover round trips of every field, files cut short or followed by
 * extra bytes, strings too long for their length byte, the older 75-field Shift-JIS file, and
 * random garbage.
 */
#include "app/prefs_codec.h"
#include "platform/shift_jis.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---- A preferences image built field by field, independent of the codec,
// from the file's layout: 80 slots, each holding its field's bytes. ----

QByteArray i16(int v)
{
    char b[2];
    // The value is stored big-endian through a 16-bit cast, so the bytes match the file whatever
    // the host's byte order.
    qToBigEndian<qint16>(static_cast<qint16>(v), b);
    return QByteArray(b, 2);
}

QByteArray i16s(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += i16(v);
    return out;
}

QByteArray dbl(double d)
{
    quint64 bits;
    // memcpy takes the double's bit pattern unchanged, and storing it big-endian gives the file's
    // eight bytes.
    std::memcpy(&bits, &d, sizeof bits);
    char b[8];
    qToBigEndian<quint64>(bits, b);
    return QByteArray(b, 8);
}

QByteArray hsv(double h, double s, double v)
{
    return dbl(h) + dbl(s) + dbl(v);
}

QByteArray pstr(const QByteArray &text)
{
    // The length byte counts bytes, not characters, so "あなた" gets length 9 in UTF-8.
    return QByteArray(1, static_cast<char>(text.size())) + text;
}

QByteArray pstr(const QString &text)
{
    return pstr(text.toUtf8());
}

const QString kFirstFont = u"Noto Sans CJK JP"_s;
const HsvColor kSystemText{0.6, 0.2, 0.1};

// How often the reader asked for the first installed font: listing the
// fonts may wait for another thread, so only a setting that needs the name
// asks for it.
int g_firstFontAsked = 0;

// The environment's font lambda counts each call in g_firstFontAsked, so a test can see whether
// the reader needed the name.
PrefsEnvironment env()
{
    return PrefsEnvironment{{}, kSystemText, [] {
                                ++g_firstFontAsked;
                                return kFirstFont;
                            }};
}

// The file a fresh start writes when there was no file.
struct Image
{
    // There are 81 slots so that an index equals its field number; slot 0 stays empty and bytes()
    // skips it.
    std::vector<QByteArray> field = std::vector<QByteArray>(81);

    Image()
    {
        field[1] = i16(80);
        field[2] = i16(100);
        field[3] = i16(380);
        field[4] = i16(400);
        field[5] = pstr(QByteArray("Ze0"));
        field[6] = pstr(kFirstFont);
        field[7] = i16(12);
        field[8] = i16(0);
        field[9] = i16(0);
        field[10] = i16(0);
        field[11] = i16s({1, 1, 1, 1});
        field[12] = hsv(0.055, 1, 0.25);
        field[13] = hsv(0.122, 0.1, 1);
        field[14] = i16(3);
        field[15] = pstr(u"NNOTN"_s);
        field[16] = i16(1);
        field[17] = i16(1);
        field[18] = hsv(0, 1, 1);
        field[19] = i16(2);
        field[20] = hsv(0.111, 1, 1);
        field[21] = i16(4);
        field[22] = hsv(0.667, 1, 0.499);
        field[23] = i16(0);
        field[24] = hsv(0, 1, 1);
        field[25] = hsv(0.084, 0.902, 1);
        field[26] = hsv(0.112, 1, 1);
        field[27] = i16(0);
        field[28] = i16(150);
        field[29] = i16(170);
        field[30] = i16(300);
        field[31] = i16(300);
        field[32] = i16(0);
        field[33] = i16(110);
        field[34] = i16(130);
        field[35] = i16(280);
        field[36] = i16(220);
        field[37] = i16(0);
        field[38] = i16(2);
        field[39] = i16(170);
        field[40] = i16(190);
        field[41] = i16(0);
        field[42] = i16(0);
        field[43] = i16(160);
        field[44] = i16(60);
        field[45] = pstr(u"0119502039"_s);
        field[46] = i16(1);
        field[47] = i16(1);
        field[48] = i16(4);
        field[49] = hsv(0.019, 0.601, 1);
        field[50] = pstr(u"あなた"_s);
        field[51] = hsv(0.019, 0.601, 1);
        field[52] = pstr(u"ss"_s);
        field[53] = hsv(0, 0, 1);
        field[54] = hsv(0.055, 1, 1);
        field[55] = i16(-21);
        field[56] = i16(-21);
        field[57] = i16(0);
        field[58] = i16(0);
        field[59] = pstr(u"ttxt"_s);
        field[60] = pstr(u"Diary"_s);
        field[61] = pstr(u"ダミ"_s);
        field[62] = pstr(u"1950010120391231"_s);
        field[63] = i16(1);
        field[64] = i16(0);
        field[65] = i16(0);
        field[66] = i16s({0, 1});
        field[67] = i16(0);
        field[68] = i16s({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        field[69] = pstr(u"nnqpxw"_s);
        field[70] = pstr(u"nnqpxw"_s);
        field[71] = hsv(0, 0, 1);
        field[72] = hsv(0.055, 1, 0.25);
        field[73] = pstr(QByteArray());
        field[74] = i16(0);
        field[75] = i16(0);
        field[76] = i16(0);
        field[77] = i16(0);
        field[78] = QByteArray(1, '\0');
        field[79] = i16(0);
        field[80] = QByteArray(1, '\0');
    }

    // Fields 1 to lastField are joined in order; a lastField of 75 builds the shorter file that
    // readPredecessor reads.
    QByteArray bytes(int lastField = 80) const
    {
        QByteArray out;
        for (int i = 1; i <= lastField; ++i)
            out += field[i];
        return out;
    }
};

// start is taken by value, filled by the read and returned, so a caller can pass settings that the
// read may leave partly untouched.
Settings readBytes(const QByteArray &bytes, Settings start = Settings())
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    PrefsCodec::read(buffer, start, env());
    return start;
}

// Every stored property, compared one by one so a failure names it.
void expectSameStored(const Settings &a, const Settings &b)
{
// Each comparison prints the member's name, so a failure points at one property.
#define SAME(m) EXPECT_EQ(a.m, b.m) << #m
    SAME(TWX); SAME(TWY); SAME(TWW); SAME(TWH); SAME(TWP); SAME(TFN); SAME(TSZ); SAME(TBL); SAME(TIT);
    SAME(TUL); SAME(TxtColor); SAME(TBC); SAME(TWS); SAME(TSN); SAME(TWB); SAME(MBA); SAME(AbtnColor);
    SAME(MBB); SAME(BBtnColor); SAME(MBC); SAME(CBtnColor); SAME(MBD); SAME(DBtnColor); SAME(YajiColor);
    SAME(DateSelColor); SAME(LMO); SAME(LMX); SAME(LMY); SAME(LMW); SAME(LMH); SAME(CLO); SAME(CLX);
    SAME(CLY); SAME(CLW); SAME(CLH); SAME(CLP); SAME(CLS); SAME(FNX); SAME(FNY); SAME(FNH); SAME(YCO);
    SAME(YCX); SAME(YCY); SAME(HSS); SAME(UBM); SAME(UBD); SAME(UBT); SAME(UFC); SAME(UNM); SAME(UTC);
    SAME(TFC); SAME(BMC); SAME(CPX); SAME(CPY); SAME(CPO); SAME(TCR); SAME(CRT); SAME(TTL); SAME(SSF);
    SAME(HLP); SAME(STP); SAME(MBY); SAME(LCW); SAME(Kensakugo); SAME(Tikango); SAME(THC); SAME(TWC);
    SAME(printset); SAME(LBSL); SAME(MShima); SAME(FntNo); SAME(txtAlignment); SAME(BSimple);
    SAME(PMekuriRange); SAME(BPMekuriSitei);
#undef SAME
}

// A setting of every field that passes its check and differs from the
// defaults.
Settings everyFieldSet()
{
    // Every value passes the reader's checks and differs from the defaults, so a field lost or
    // swapped in a round trip shows up.
    Settings s;
    s.TWX = 1040; s.TWY = 20; s.TWW = 1016; s.TWH = 150;
    s.TWP = u"pg2006.11.30"_s;
    s.TFN = u"ヒラギノ明朝"_s;
    s.TSZ = 48; s.TBL = true; s.TIT = true; s.TUL = true;
    s.TxtColor = {0.5, 0.25, 0.125};
    s.TBC = {1, 0, 1};
    s.TWS = 4; s.TSN = u"今日も晴れ"_s; s.TWB = -1;
    s.MBA = 6; s.AbtnColor = {0.1, 0.2, 0.3};
    s.MBB = 5; s.BBtnColor = {0.2, 0.3, 0.4};
    s.MBC = 3; s.CBtnColor = {0.3, 0.4, 0.5};
    s.MBD = 2; s.DBtnColor = {0.4, 0.5, 0.6};
    s.YajiColor = {0.5, 0.6, 0.7}; s.DateSelColor = {0.6, 0.7, 0.8};
    s.LMO = 1; s.LMX = 0; s.LMY = 800; s.LMW = 250; s.LMH = 730;
    s.CLO = 1; s.CLX = 1; s.CLY = 21; s.CLW = 1016; s.CLH = 720; s.CLP = -5; s.CLS = 1;
    s.FNX = 1039; s.FNY = 799; s.FNH = 12; s.YCO = 1; s.YCX = 500; s.YCY = 400;
    s.HSS = u"0020002030"_s;
    s.UBM = 12; s.UBD = 31; s.UBT = 0; s.UFC = {0.7, 0.8, 0.9};
    s.UNM = u"山田 花子"_s;
    s.UTC = {0, 0, 0}; // stays black: range check only
    s.TFC = {0.8, 0.1, 0.95}; s.BMC = {0.9, 0.9, 0.9};
    s.CPX = 1040; s.CPY = 20; s.CPO = true; s.TCR = true;
    s.CRT = u"ttxt"_s;
    s.TTL = u"わたしの日記"_s;
    s.SSF = u"2000010120101231"_s;
    s.HLP = false; s.STP = 2; s.MBY = 6; s.LCW = 7;
    s.Kensakugo = u"桜"_s; s.Tikango = u"さくら"_s;
    s.THC = {0.3, 0.3, 0.3}; s.TWC = {0.2, 0.9, 0.4};
    s.printset = u"A4 縦"_s;
    s.LBSL = true; s.MShima = true;
    s.FntNo = 17; s.txtAlignment = 2; s.BSimple = true; s.PMekuriRange = 1; s.BPMekuriSitei = true;
    return s;
}

} // namespace

TEST(PrefsCodec, noFileDefaultsWriteTheExpectedBytes)
{
    Settings s;
    PrefsCodec::setNoFileDefaults(s, env());
    const QByteArray written = PrefsCodec::encode(s);
    const QByteArray expected = Image().bytes();
    // The 479 bytes are the numbers, colours, length bytes and single bytes; each added term is
    // one string's payload in field order, for instance 16 for the first font's name and 9 for あなた
    // in UTF-8.
    ASSERT_EQ(written.size(), 479 + 3 + 16 + 5 + 10 + 9 + 2 + 4 + 5 + 6 + 16 + 6 + 6 + 0);
    EXPECT_EQ(written, expected);
}

TEST(PrefsCodec, noFileDefaultsCopyTheColoursAndLeaveTheLastFieldsAlone)
{
    Settings s;
    // These values are set before the defaults are applied, to show which fields are copied, which
    // are overwritten and which are left alone.
    s.TFC = {0.1, 0.1, 0.1};
    s.Kensakugo = u"前の語"_s;
    s.FntNo = 5;
    s.PMekuriRange = -3;
    s.BSimple = true;
    PrefsCodec::setNoFileDefaults(s, env());
    // THC takes TFC's value and TWC takes TxtColor's value after the defaults are applied.
    EXPECT_EQ(s.THC, s.TFC);
    EXPECT_EQ(s.TWC, s.TxtColor); // not the desktop's text colour
    EXPECT_EQ(s.TFN, kFirstFont);
    EXPECT_EQ(s.Kensakugo, u"前の語"_s);
    EXPECT_EQ(s.FntNo, 5);
    EXPECT_EQ(s.PMekuriRange, -3);
    EXPECT_TRUE(s.BSimple);
}

TEST(PrefsCodec, theFirstFontIsAskedForOnlyWhenTheStoredNameIsEmpty)
{
    // The counter is global, so it is reset before counting.
    g_firstFontAsked = 0;
    // A stored non-empty font name is read without asking for the first installed font.
    EXPECT_EQ(readBytes(PrefsCodec::encode(everyFieldSet())).TFN, everyFieldSet().TFN);
    EXPECT_EQ(g_firstFontAsked, 0);
    Image empty;
    empty.field[6] = pstr(QByteArray());
    EXPECT_EQ(readBytes(empty.bytes()).TFN, kFirstFont);
    EXPECT_EQ(g_firstFontAsked, 1);
}

TEST(PrefsCodec, everyFieldRoundTrips)
{
    const Settings s = everyFieldSet();
    expectSameStored(readBytes(PrefsCodec::encode(s)), s);
}

TEST(PrefsCodec, emptyFindWordsAreWrittenAsTheMarkAndReadBackEmpty)
{
    Settings s = everyFieldSet();
    s.Kensakugo.clear();
    s.Tikango = u"nnqpxw"_s;
    const QByteArray bytes = PrefsCodec::encode(s);
    // An empty find word and a word equal to the mark both go out as the mark, so both read back
    // empty.
    EXPECT_TRUE(bytes.contains(pstr(u"nnqpxw"_s) + pstr(u"nnqpxw"_s)));
    const Settings back = readBytes(bytes);
    EXPECT_TRUE(back.Kensakugo.isEmpty());
    EXPECT_TRUE(back.Tikango.isEmpty());
}

namespace {

struct BadValue
{
    // The case's label, the field number in Image to overwrite, the bytes put there, and the check
    // run on what the reader returns.
    const char *name;
    int field;
    QByteArray stored;
    std::function<void(const Settings &)> check;
};

} // namespace

TEST(PrefsCodec, storedValuesThatFailTheirCheckTakeTheReplacement)
{
    // A replacement need not be the default: CLW below its range becomes 225 while the default is
    // 280. TxtColor is replaced only when it is not a number, whereas TBC also rejects any black
    // and values a hair outside [0, 1]. A THC read as black takes the page colour from the field
    // before it.
    const BadValue cases[] = {
        {"TWX upper bound stays", 1, i16(1040), [](const Settings &s) { EXPECT_EQ(s.TWX, 1040); }},
        {"TWX above", 1, i16(1041), [](const Settings &s) { EXPECT_EQ(s.TWX, 80); }},
        {"TWY below", 2, i16(19), [](const Settings &s) { EXPECT_EQ(s.TWY, 100); }},
        {"CLW below: replacement, not the default", 35, i16(224), [](const Settings &s) { EXPECT_EQ(s.CLW, 225); }},
        {"FNX far right", 39, i16(2000), [](const Settings &s) { EXPECT_EQ(s.FNX, 190); }},
        {"FNY far down", 40, i16(900), [](const Settings &s) { EXPECT_EQ(s.FNY, 170); }},
        {"LMH below", 31, i16(119), [](const Settings &s) { EXPECT_EQ(s.LMH, 200); }},
        {"TWP of the defaults", 5, pstr(QByteArray("Ze0")), [](const Settings &s) { EXPECT_EQ(s.TWP, u"ze0"_s); }},
        {"TWP empty", 5, pstr(QByteArray()), [](const Settings &s) { EXPECT_EQ(s.TWP, u"ze0"_s); }},
        {"TWP unknown", 5, pstr(QByteArray("xx3")), [](const Settings &s) { EXPECT_EQ(s.TWP, u"ze0"_s); }},
        {"TWP known, anything after", 5, pstr(QByteArray("go?!")), [](const Settings &s) { EXPECT_EQ(s.TWP, u"go?!"_s); }},
        {"TFN empty", 6, pstr(QByteArray()), [](const Settings &s) { EXPECT_EQ(s.TFN, kFirstFont); }},
        {"TFN in Shift-JIS", 6, pstr(QByteArray("\x95\xBD\x90\xAC")), [](const Settings &s) { EXPECT_EQ(s.TFN, u"平成"_s); }},
        {"TSZ too big", 7, i16(49), [](const Settings &s) { EXPECT_EQ(s.TSZ, 12); }},
        {"TBL -1", 8, i16(-1), [](const Settings &s) { EXPECT_FALSE(s.TBL); }},
        {"TBL 2", 8, i16(2), [](const Settings &s) { EXPECT_TRUE(s.TBL); }},
        {"TxtColor black stays", 12, hsv(0, 0, 0), [](const Settings &s) { EXPECT_EQ(s.TxtColor, (HsvColor{0, 0, 0})); }},
        {"TxtColor out of range stays", 12, hsv(2, 0, 0.5), [](const Settings &s) { EXPECT_EQ(s.TxtColor.h, 2); }},
        {"TxtColor not a number", 12, hsv(std::numeric_limits<double>::quiet_NaN(), 0, 0.5),
         [](const Settings &s) { EXPECT_EQ(s.TxtColor, (HsvColor{0.055, 1, 0.25})); }},
        {"TBC black", 13, hsv(0, 0, 0), [](const Settings &s) { EXPECT_EQ(s.TBC, (HsvColor{0.122, 0.1, 1})); }},
        {"TBC black of another hue", 13, hsv(0.5, 0.5, 0), [](const Settings &s) { EXPECT_EQ(s.TBC, (HsvColor{0.122, 0.1, 1})); }},
        {"TBC edges pass", 13, hsv(0, 1, 1), [](const Settings &s) { EXPECT_EQ(s.TBC, (HsvColor{0, 1, 1})); }},
        {"TBC a hair above one", 13, hsv(1.0000001, 1, 1), [](const Settings &s) { EXPECT_EQ(s.TBC, (HsvColor{0.122, 0.1, 1})); }},
        {"TBC a hair below zero", 13, hsv(0.5, -0.0001, 1), [](const Settings &s) { EXPECT_EQ(s.TBC, (HsvColor{0.122, 0.1, 1})); }},
        {"TBC not a number", 13, hsv(0.5, std::numeric_limits<double>::quiet_NaN(), 1),
         [](const Settings &s) { EXPECT_EQ(s.TBC, (HsvColor{0.122, 0.1, 1})); }},
        {"TWS above", 14, i16(5), [](const Settings &s) { EXPECT_EQ(s.TWS, 3); }},
        {"TSN empty", 15, pstr(QByteArray()), [](const Settings &s) { EXPECT_EQ(s.TSN, u"NNOTN"_s); }},
        {"TWB -1 stays", 16, i16(-1), [](const Settings &s) { EXPECT_EQ(s.TWB, -1); }},
        {"TWB 2", 16, i16(2), [](const Settings &s) { EXPECT_EQ(s.TWB, 1); }},
        {"TWB -2", 16, i16(-2), [](const Settings &s) { EXPECT_EQ(s.TWB, 1); }},
        {"MBC above", 21, i16(7), [](const Settings &s) { EXPECT_EQ(s.MBC, 4); }},
        {"HSS 9 characters", 45, pstr(u"011950203"_s), [](const Settings &s) { EXPECT_EQ(s.HSS, u"0119502039"_s); }},
        {"HSS 11 characters", 45, pstr(u"01195020399"_s), [](const Settings &s) { EXPECT_EQ(s.HSS, u"0119502039"_s); }},
        {"UBD 32", 47, i16(32), [](const Settings &s) { EXPECT_EQ(s.UBD, 1); }},
        {"UNM empty", 50, pstr(QByteArray()), [](const Settings &s) { EXPECT_EQ(s.UNM, u"あなた"_s); }},
        {"UTC black stays", 51, hsv(0, 0, 0), [](const Settings &s) { EXPECT_EQ(s.UTC, (HsvColor{0, 0, 0})); }},
        {"UTC out of range", 51, hsv(0, 0, 1.5), [](const Settings &s) { EXPECT_EQ(s.UTC, (HsvColor{0.019, 0.601, 1})); }},
        {"CPX below", 55, i16(-1), [](const Settings &s) { EXPECT_EQ(s.CPX, -21); }},
        {"CPO 2", 57, i16(2), [](const Settings &s) { EXPECT_FALSE(s.CPO); }},
        {"CRT anything", 59, pstr(u"MSWD"_s), [](const Settings &s) { EXPECT_EQ(s.CRT, u"ttxt"_s); }},
        {"TTL empty", 60, pstr(QByteArray()), [](const Settings &s) { EXPECT_EQ(s.TTL, u"Diary"_s); }},
        {"SSF 15 characters", 62, pstr(u"195001012039123"_s), [](const Settings &s) { EXPECT_EQ(s.SSF, u"1950010120391231"_s); }},
        {"HLP 2", 63, i16(2), [](const Settings &s) { EXPECT_TRUE(s.HLP); }},
        {"HLP -1", 63, i16(-1), [](const Settings &s) { EXPECT_TRUE(s.HLP); }},
        {"HLP 0", 63, i16(0), [](const Settings &s) { EXPECT_FALSE(s.HLP); }},
        {"LCW -1", 67, i16(-1), [](const Settings &s) { EXPECT_EQ(s.LCW, 0); }},
        {"THC black: the page colour read before it", 71, hsv(0, 0, 0),
         [](const Settings &s) { EXPECT_EQ(s.THC, (HsvColor{0, 0, 1})); }},
        {"TWC black: the desktop's text colour", 72, hsv(0, 0, 0), [](const Settings &s) { EXPECT_EQ(s.TWC, kSystemText); }},
        {"BSimple byte 2", 78, QByteArray(1, '\2'), [](const Settings &s) { EXPECT_TRUE(s.BSimple); }},
        {"PMekuriRange 0", 79, i16(0), [](const Settings &s) { EXPECT_EQ(s.PMekuriRange, 30); }},
        {"PMekuriRange -3", 79, i16(-3), [](const Settings &s) { EXPECT_EQ(s.PMekuriRange, 30); }},
        {"PMekuriRange 1 stays", 79, i16(1), [](const Settings &s) { EXPECT_EQ(s.PMekuriRange, 1); }},
    };
    // Each case starts from a fresh default image, so exactly one field differs from a file the
    // reader accepts.
    for (const BadValue &c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        image.field[c.field] = c.stored;
        c.check(readBytes(image.bytes()));
    }
}

// A file cut short used to read zeros past the cut (arrows stepping by
// written page, hints off, both header buttons opening the month calendar)
// and the next quit wrote that mix back. Each field not held whole now
// takes its no-file default, and the reader says the file is damaged.
TEST(PrefsCodec, fileCutShort_givesTheNoFileDefaultForEveryFieldNotHeldWhole)
{
    const Settings stored = everyFieldSet();
    const QByteArray whole = PrefsCodec::encode(stored);
    Settings noFile;
    PrefsCodec::setNoFileDefaults(noFile, env());
    // Field 1 (TWX) is bytes 0–1; field 5 (TWP) starts at byte 8.
    for (qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(9), qsizetype(300),
                          whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        QBuffer buffer;
        buffer.setData(whole.left(cut));
        buffer.open(QIODevice::ReadOnly);
        Settings s;
        EXPECT_FALSE(PrefsCodec::read(buffer, s, env()));
        // The cut must hold a field's bytes whole: TWX needs 2 bytes and TWY needs 4.
        EXPECT_EQ(s.TWX, cut >= 2 ? stored.TWX : noFile.TWX);
        EXPECT_EQ(s.TWY, cut >= 4 ? stored.TWY : noFile.TWY);
        // TWP's length byte is at 8 and its ASCII payload follows, so it is whole only when the
        // cut reaches 9 plus its size.
        EXPECT_EQ(s.TWP, cut >= 9 + stored.TWP.size() ? stored.TWP : noFile.TWP);
        // TWP ends at byte 21 here, so a shorter cut holds nothing whole from field 5 on.
        if (cut < 21) {
            // Arrows, header buttons and the window colour.
            EXPECT_EQ(s.TWS, noFile.TWS);
            EXPECT_EQ(s.MBA, noFile.MBA);
            EXPECT_EQ(s.MBB, noFile.MBB);
            EXPECT_EQ(s.TBC, noFile.TBC);
        }
        if (cut <= 300) {
            // Hints, the user's name and the diary's title.
            EXPECT_EQ(s.HLP, noFile.HLP);
            EXPECT_EQ(s.UNM, noFile.UNM);
            EXPECT_EQ(s.TTL, noFile.TTL);
            // setNoFileDefaults leaves PMekuriRange as it was, so the expectation here is the
            // reader's own replacement of 30.
            EXPECT_EQ(s.PMekuriRange, 30);
        }
        // One byte short leaves every field whole except the last one.
        if (cut == whole.size() - 1) {
            EXPECT_EQ(s.PMekuriRange, stored.PMekuriRange);
            EXPECT_EQ(s.TTL, stored.TTL);
            EXPECT_FALSE(s.BPMekuriSitei); // the last byte, not held: as it was
        }
    }
    QBuffer buffer;
    buffer.setData(whole);
    buffer.open(QIODevice::ReadOnly);
    Settings s;
    // The same reader reports success once it is given the whole file.
    EXPECT_TRUE(PrefsCodec::read(buffer, s, env()));
}

TEST(PrefsCodec, bytesAfterTheLastFieldAreNotRead)
{
    const Settings s = everyFieldSet();
    const QByteArray bytes = PrefsCodec::encode(s);
    QBuffer buffer;
    buffer.setData(bytes + QByteArray("trailing garbage"));
    buffer.open(QIODevice::ReadOnly);
    Settings back;
    PrefsCodec::read(buffer, back, env());
    expectSameStored(back, s);
    // The reader stops right after the last field and leaves the extra bytes unread.
    EXPECT_EQ(buffer.pos(), bytes.size());
}

TEST(PrefsCodec, longStringsAreCutOnACharacterBoundary)
{
    Settings s = everyFieldSet();
    s.UNM = QString(300, QChar(u'あ'));                   // 3 bytes each in UTF-8
    s.TFN = QString(200, QChar(u'Ａ'));                   // 2 bytes each in Shift-JIS
    s.TSN = QString(240, QChar(u'x')) + u"😀😀😀😀😀"_s; // 4-byte characters at the cut
    // One length byte holds at most 255 bytes, and the cut never splits a character. 85 × 3 = 255
    // keeps 85 of あ, 127 × 2 = 254 keeps 127 of Ａ because 128 would need 256, and 240 + 3 × 4 =
    // 252 keeps three emoji.
    const Settings back = readBytes(PrefsCodec::encode(s));
    EXPECT_EQ(back.UNM, QString(85, QChar(u'あ')));
    EXPECT_EQ(back.TFN, QString(127, QChar(u'Ａ')));
    EXPECT_EQ(back.TSN, QString(240, QChar(u'x')) + u"😀😀😀"_s);
}

TEST(PrefsCodec, numbersOutsideSixteenBitsAreClamped)
{
    Settings s = everyFieldSet();
    s.FntNo = 70000;
    s.txtAlignment = -70000;
    const Settings back = readBytes(PrefsCodec::encode(s));
    // Values clamp to the 16-bit limits; they do not wrap.
    EXPECT_EQ(back.FntNo, 32767);
    EXPECT_EQ(back.txtAlignment, -32768);
}

TEST(PrefsCodec, fontNameShiftJisCannotHoldIsLeftForTheFirstFont)
{
    Settings s = everyFieldSet();
    // Shift-JIS cannot encode this name, and it reads back as the first installed font, the same
    // as an empty stored name.
    s.TFN = u"한글 글꼴"_s;
    EXPECT_EQ(readBytes(PrefsCodec::encode(s)).TFN, kFirstFont);
}

TEST(PrefsCodec, writeReportsADeviceThatTakesNothing)
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A buffer opened read-only takes no bytes, and write reports that by returning false.
    EXPECT_FALSE(PrefsCodec::write(readOnly, everyFieldSet()));

    QBuffer ok;
    ok.open(QIODevice::WriteOnly);
    EXPECT_TRUE(PrefsCodec::write(ok, everyFieldSet()));
}

TEST(PrefsCodec, predecessorFileHasSeventyFiveShiftJisFields)
{
    // In this older file the strings are Shift-JIS bytes behind the same one-byte length.
    auto sjis = [](const QString &t) { return pstr(*Utf8ToSSjis(t)); };
    Image old;
    old.field[5] = sjis(u"bp"_s);
    old.field[6] = sjis(u"平成明朝"_s);
    old.field[15] = sjis(u"晴れ"_s);
    old.field[50] = sjis(u"鈴木"_s);
    old.field[59] = sjis(u"MSWD"_s);
    old.field[60] = sjis(u"古い日記"_s);
    old.field[69] = sjis(u"nnqpxw"_s);
    old.field[70] = sjis(u"雨"_s);
    old.field[73] = sjis(u"はがき"_s);

    // Fields past 75 are given non-default values first, so leaving them untouched can be seen.
    Settings s;
    s.FntNo = 9;
    s.PMekuriRange = 0;
    s.BSimple = true;
    QBuffer buffer;
    // The fields 76 to 80 of a preferences file must not be read from
    // whatever follows field 75.
    buffer.setData(old.bytes(75) + QByteArray(16, '\x7f'));
    buffer.open(QIODevice::ReadOnly);
    PrefsCodec::readPredecessor(buffer, s, env());

    EXPECT_EQ(s.TWP, u"bp"_s);
    EXPECT_EQ(s.TFN, u"平成明朝"_s);
    EXPECT_EQ(s.TSN, u"晴れ"_s);
    EXPECT_EQ(s.UNM, u"鈴木"_s);
    EXPECT_EQ(s.CRT, u"MSWD"_s); // four characters: kept
    EXPECT_EQ(s.TTL, u"古い日記"_s);
    EXPECT_TRUE(s.Kensakugo.isEmpty());
    EXPECT_EQ(s.Tikango, u"雨"_s);
    EXPECT_EQ(s.printset, u"はがき"_s);
    EXPECT_EQ(s.FntNo, 9);
    EXPECT_EQ(s.PMekuriRange, 0);
    EXPECT_TRUE(s.BSimple);
    // The reader consumes exactly the 75 fields and leaves the 16 bytes after them unread.
    EXPECT_EQ(buffer.pos(), old.bytes(75).size());

    // Written and read back the font name keeps its Shift-JIS bytes, and the
    // reader's own rules apply.
    const QByteArray rewritten = PrefsCodec::encode(s);
    EXPECT_TRUE(rewritten.contains(sjis(u"平成明朝"_s)));
    const Settings back = readBytes(rewritten);
    EXPECT_EQ(back.TFN, u"平成明朝"_s);
    // Reading back with the current reader applies its rules: CRT gives ttxt, and a PMekuriRange
    // of 0 becomes 30.
    EXPECT_EQ(back.CRT, u"ttxt"_s);
    EXPECT_EQ(back.PMekuriRange, 30);
}

TEST(PrefsCodec, garbageOfAnyLengthGivesSettingsThatPassTheirChecks)
{
    QRandomGenerator random(20240615);
    const QByteArray valid = PrefsCodec::encode(everyFieldSet());
    auto inUnit = [](const HsvColor &c) {
        return c.h >= 0 && c.h <= 1 && c.s >= 0 && c.s <= 1 && c.v >= 0 && c.v <= 1;
    };
    for (int round = 0; round < 300; ++round) {
        // Odd rounds change about one byte in twenty of a valid file, while even rounds are random
        // bytes of a random length below 700.
        QByteArray bytes = round % 2 ? valid : QByteArray(random.bounded(700), '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (round % 2 == 0 || random.bounded(20) == 0)
                bytes[i] = static_cast<char>(random.bounded(256));
        // Any length from empty to whole, so files cut inside a field are covered too.
        bytes.truncate(random.bounded(int(bytes.size()) + 1));
        SCOPED_TRACE(round);
        const Settings s = readBytes(bytes);
        EXPECT_TRUE(s.TWX >= 0 && s.TWX <= 1040);
        EXPECT_TRUE(s.TWH >= 150 && s.TWH <= 720);
        EXPECT_TRUE(s.TSZ >= 8 && s.TSZ <= 48);
        EXPECT_TRUE(s.MBA >= 0 && s.MBA <= 6);
        EXPECT_TRUE(s.UBM >= 1 && s.UBM <= 12);
        EXPECT_GE(s.PMekuriRange, 1);
        EXPECT_EQ(s.HSS.size(), 10);
        EXPECT_EQ(s.SSF.size(), 16);
        EXPECT_FALSE(s.TTL.isEmpty());
        EXPECT_EQ(s.CRT, u"ttxt"_s);
        for (const HsvColor &c : {s.TBC, s.TFC, s.THC, s.UFC, s.UTC, s.DateSelColor})
            EXPECT_TRUE(inUnit(c));
        // TxtColor has no range check, so it is only required to be finite.
        EXPECT_TRUE(std::isfinite(s.TxtColor.h) && std::isfinite(s.TxtColor.s) && std::isfinite(s.TxtColor.v));
    }
}
