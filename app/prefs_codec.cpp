/*
 * Reads and writes the settings file as a fixed sequence of big-endian fields. visitFields() names
 * each field once, in file order, and is run with either a Reader or a Writer, so both follow the
 * same layout. readInto() first resets a copy of the settings to their no-file values and then
 * lets the Reader overwrite each field the file holds, checking each against its rule. A file cut
 * short keeps the fields from the cut onward at those no-file values and makes the read return
 * false. The predecessor's file is read through the same list, but only its first 75 fields, all
 * decoded as Shift-JIS.
 */
#include "app/prefs_codec.h"

#include "platform/shift_jis.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// ---- Rules that a stored value must pass on reading ----

// A value outside [lo, hi] takes the replacement.
struct IntRule
{
    int lo = std::numeric_limits<int>::min();
    int hi = std::numeric_limits<int>::max();
    // The bounds are inclusive: with {0, 1040, 80}, a stored 1040 is kept and a stored 1041
    // becomes 80.
    int replacement = 0;
};
// The full int range, so any stored 16-bit value passes unchanged.
constexpr IntRule kAny{};

// The same stored number can read differently: 2 gives true under Positive, false under OnlyOne
// and true under NonZero; -1 gives false, false and true.
enum class FlagRule
{
    Positive,
    OnlyOne,
    NonZero
};

enum class ColorRule
{
    None,      // taken as stored
    RangeOnly, // each component within 0…1, else the replacement
    Full,      // in range and not pure black, else the replacement
};

// Only files in the current format use these; a predecessor file is decoded as Shift-JIS whatever
// its field says.
enum class Encoding
{
    Bytes,
    ShiftJis,
    Utf8
};

enum class StringRule
{
    None,
    StartPage,   // must begin with a known start-page rule, else "ze0"
    FontName,    // empty: the first installed font
    EmptyTo,     // empty: the replacement
    ExactLength, // any other length: the replacement
    Creator,     // always "ttxt" (the predecessor's: four characters kept)
    FindWord,    // the writer's mark for an empty word reads as empty
};

// length is consulted only under ExactLength; replacement is a UTF-16 literal turned into a
// QString on each check.
struct StringField
{
    Encoding encoding = Encoding::Utf8;
    StringRule rule = StringRule::None;
    const char16_t *replacement = u"";
    int length = 0; // for ExactLength
};

// The writer stores this mark in place of an empty find or replacement word, and the reader turns
// it back into an empty word; a word typed as exactly this mark therefore also reads back as
// empty.
const QString kEmptyWordMark = u"nnqpxw"_s;

// ---- The field list, read and written in this order ----
//
// One call per field, numbered as the file has them. The reader and the
// writer are both driven from here.
// clang-format off
template <class S, class V>
void visitFields(S &s, V &v, const PrefsEnvironment &env)
{
    // Each int16, flag16 and constants entry takes 2 bytes per value, a byteFlag 1, a colour three
    // 8-byte doubles, and a string one length byte plus its bytes; moving or removing a line
    // shifts every later field in existing files. The braces hold {lowest, highest, replacement}:
    // a stored TWX of 2000 reads as 80.
    v.int16(s.TWX, {0, 1040, 80});                                                   // 1
    v.int16(s.TWY, {20, 800, 100});                                                  // 2
    v.int16(s.TWW, {270, 1016, 380});                                                // 3
    v.int16(s.TWH, {150, 720, 400});                                                 // 4
    v.string(s.TWP, {Encoding::Bytes, StringRule::StartPage, u"ze0"});               // 5
    v.string(s.TFN, {Encoding::ShiftJis, StringRule::FontName});                     // 6
    v.int16(s.TSZ, {8, 48, 12});                                                     // 7
    v.flag16(s.TBL, FlagRule::Positive);                                             // 8
    v.flag16(s.TIT, FlagRule::Positive);                                             // 9
    v.flag16(s.TUL, FlagRule::Positive);                                             // 10
    // Four fixed numbers, written as given and skipped on reading without any check.
    v.constants({1, 1, 1, 1});                                                       // 11
    v.colour(s.TxtColor, ColorRule::None, HsvColor{0.055, 1, 0.25});                 // 12
    v.colour(s.TBC, ColorRule::Full, HsvColor{0.122, 0.1, 1});                       // 13
    v.int16(s.TWS, {0, 4, 3});                                                       // 14
    v.string(s.TSN, {Encoding::Utf8, StringRule::EmptyTo, u"NNOTN"});                // 15
    v.int16(s.TWB, {-1, 1, 1});                                                      // 16
    v.int16(s.MBA, {0, 6, 1});                                                       // 17
    v.colour(s.AbtnColor, ColorRule::Full, HsvColor{0, 1, 1});                       // 18
    v.int16(s.MBB, {0, 6, 2});                                                       // 19
    v.colour(s.BBtnColor, ColorRule::Full, HsvColor{0.111, 1, 1});                   // 20
    v.int16(s.MBC, {0, 6, 4});                                                       // 21
    v.colour(s.CBtnColor, ColorRule::Full, HsvColor{0.667, 1, 0.499});               // 22
    v.int16(s.MBD, {0, 6, 0});                                                       // 23
    v.colour(s.DBtnColor, ColorRule::Full, HsvColor{0, 1, 1});                       // 24
    v.colour(s.YajiColor, ColorRule::Full, HsvColor{0.084, 0.902, 1});               // 25
    v.colour(s.DateSelColor, ColorRule::Full, HsvColor{0.112, 1, 1});                // 26
    v.int16(s.LMO, kAny);                                                            // 27
    v.int16(s.LMX, {0, 1040, 150});                                                  // 28
    v.int16(s.LMY, {20, 800, 170});                                                  // 29
    v.int16(s.LMW, {250, 1020, 300});                                                // 30
    v.int16(s.LMH, {120, 730, 200});                                                 // 31
    v.int16(s.CLO, kAny);                                                            // 32
    v.int16(s.CLX, {0, 1040, 110});                                                  // 33
    v.int16(s.CLY, {20, 800, 130});                                                  // 34
    v.int16(s.CLW, {225, 1016, 225});                                                // 35
    v.int16(s.CLH, {185, 720, 185});                                                 // 36
    v.int16(s.CLP, kAny);                                                            // 37
    v.int16(s.CLS, kAny);                                                            // 38
    v.int16(s.FNX, {0, 1040, 190});                                                  // 39
    v.int16(s.FNY, {20, 800, 170});                                                  // 40
    v.int16(s.FNH, kAny);                                                            // 41
    v.int16(s.YCO, kAny);                                                            // 42
    v.int16(s.YCX, {0, 1040, 160});                                                  // 43
    v.int16(s.YCY, {20, 800, 60});                                                   // 44
    v.string(s.HSS, {Encoding::Utf8, StringRule::ExactLength, u"0119502039", 10});   // 45
    v.int16(s.UBM, {1, 12, 1});                                                      // 46
    v.int16(s.UBD, {1, 31, 1});                                                      // 47
    v.int16(s.UBT, {0, 4, 4});                                                       // 48
    v.colour(s.UFC, ColorRule::Full, HsvColor{0.019, 0.601, 1});                     // 49
    v.string(s.UNM, {Encoding::Utf8, StringRule::EmptyTo, u"あなた"});               // 50
    v.colour(s.UTC, ColorRule::RangeOnly, HsvColor{0.019, 0.601, 1});                // 51
    // Written as UTF-8 behind its length byte; the reader skips it whatever it holds.
    v.constantString(u"ss"_s);                                                       // 52
    v.colour(s.TFC, ColorRule::Full, HsvColor{0, 0, 1});                             // 53
    v.colour(s.BMC, ColorRule::Full, HsvColor{0.055, 1, 1});                         // 54
    v.int16(s.CPX, {0, 1040, -21});                                                  // 55
    v.int16(s.CPY, {20, 800, -21});                                                  // 56
    v.flag16(s.CPO, FlagRule::OnlyOne);                                              // 57
    v.flag16(s.TCR, FlagRule::OnlyOne);                                              // 58
    v.string(s.CRT, {Encoding::Utf8, StringRule::Creator, u"ttxt"});                 // 59
    v.string(s.TTL, {Encoding::Utf8, StringRule::EmptyTo, u"Diary"});                // 60
    v.constantString(u"ダミ"_s);                                                     // 61
    v.string(s.SSF, {Encoding::Utf8, StringRule::ExactLength, u"1950010120391231", 16}); // 62
    v.flag16(s.HLP, FlagRule::NonZero);                                              // 63
    v.int16(s.STP, {0, 2, 0});                                                       // 64
    v.int16(s.MBY, {0, 6, 0});                                                       // 65
    v.constants({0, 1});                                                             // 66
    // The writer clamps every number to 16 bits, so a count above 32767 is stored as 32767.
    v.int16(s.LCW, {0, std::numeric_limits<int>::max(), 0});                         // 67
    v.constants({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});                                     // 68
    v.string(s.Kensakugo, {Encoding::Utf8, StringRule::FindWord});                   // 69
    v.string(s.Tikango, {Encoding::Utf8, StringRule::FindWord});                     // 70
    // The replacement is TFC as it stands after field 53 was handled, so this line must stay after
    // that one.
    v.colour(s.THC, ColorRule::Full, s.TFC); // the page colour as read just before     71
    // When writing, the environment is a default one, but the Writer ignores every replacement.
    v.colour(s.TWC, ColorRule::Full, env.systemTextColor);                           // 72
    v.string(s.printset, {Encoding::Utf8, StringRule::None});                        // 73
    v.flag16(s.LBSL, FlagRule::Positive);                                            // 74
    v.flag16(s.MShima, FlagRule::Positive);                                          // 75
    v.int16(s.FntNo, kAny);                                                          // 76
    v.int16(s.txtAlignment, kAny);                                                   // 77
    v.byteFlag(s.BSimple);                                                           // 78
    // Fields 76 to 80 are beyond the predecessor's 75, so in such a file they keep what readInto
    // gave them.
    v.int16(s.PMekuriRange, {1, std::numeric_limits<int>::max(), 30});               // 79
    v.byteFlag(s.BPMekuriSitei);                                                     // 80
}
// clang-format on

// ---- Reading ----

class Reader
{
public:
    // m_lastField bounds what nextField() will read: 75 fields for a predecessor file, 80
    // otherwise.
    Reader(QIODevice &in, const PrefsEnvironment &env, bool predecessor)
        : m_in(in), m_env(env), m_predecessor(predecessor), m_lastField(predecessor ? 75 : 80)
    {
    }

    // Three cases: a whole value read from the file is checked and stored; a field past
    // m_lastField in an uncut file is left as it is; a field at or after a cut gets its current
    // value put through the range check again.
    void int16(qint32 &value, IntRule rule)
    {
        const bool inFile = nextField();
        const int stored = inFile ? readInt16() : 0;
        // A number the file does not hold keeps its no-file value, which
        // must still pass the field's check (the page-turn range has no
        // no-file value of its own and would otherwise stay 0).
        const int taken = inFile && !m_cut ? stored : (m_cut ? value : 0);
        // A field past m_lastField in an uncut file is not touched at all.
        if (!inFile && !m_cut)
            return;
        // Worked case: PMekuriRange holds 0 from the caller and the file ends before field 79, so
        // taken is 0, below lo 1, and value becomes 30.
        value = (taken < rule.lo || taken > rule.hi) ? rule.replacement : taken;
    }

    // A flag has no range to check, so a field that is cut short or missing simply keeps its
    // value.
    void flag16(bool &value, FlagRule rule)
    {
        if (!nextField())
            return;
        const int stored = readInt16();
        if (m_cut)
            return;
        switch (rule) {
        case FlagRule::Positive:
            value = stored > 0;
            break;
        case FlagRule::OnlyOne:
            value = stored == 1;
            break;
        case FlagRule::NonZero:
            value = stored != 0;
            break;
        }
    }

    void byteFlag(bool &value)
    {
        if (!nextField())
            return;
        // readBytes pads a short read with zeros, so at(0) exists even at the end of the file.
        const char stored = readBytes(1).at(0);
        if (!m_cut)
            value = stored != 0;
    }

    void colour(HsvColor &value, ColorRule rule, HsvColor replacement)
    {
        if (!nextField())
            return;
        // All three components are read before the cut test, so a colour that is only partly
        // present is discarded as a whole.
        const double h = readDouble();
        const double s = readDouble();
        const double v = readDouble();
        if (m_cut)
            return;
        const HsvColor stored{h, s, v};
        value = checkedColour(stored, rule, replacement);
    }

    void string(QString &value, const StringField &field)
    {
        if (!nextField())
            return;
        // The length byte is read as unsigned, so 0xC8 means 200 bytes, not -56.
        const int length = static_cast<unsigned char>(readBytes(1).at(0));
        const QByteArray bytes = readBytes(length);
        if (m_cut)
            return;
        value = checkedString(decode(bytes, field.encoding), field);
    }

    void constants(std::initializer_list<int> values)
    {
        // Only the number of values matters when reading; each is consumed and dropped.
        if (!nextField())
            return;
        for (std::size_t i = 0; i < values.size(); ++i)
            readInt16();
    }

    void constantString(const QString &)
    {
        if (!nextField())
            return;
        const int length = static_cast<unsigned char>(readBytes(1).at(0));
        readBytes(length);
    }

    // The file ended inside a field: that field and every later one were
    // left as they were.
    bool cut() const { return m_cut; }

private:
    // Once the file is cut, the count stops too and every later field reports it is not in the
    // file.
    bool nextField() { return !m_cut && ++m_field <= m_lastField; }

    // Missing bytes read as zero and mark the file as cut short.
    QByteArray readBytes(int n)
    {
        // A short read marks the cut but still returns n bytes, so callers can always decode a
        // whole value.
        QByteArray bytes = m_in.read(n);
        if (bytes.size() < n) {
            m_cut = true;
            bytes.append(QByteArray(n - bytes.size(), '\0'));
        }
        return bytes;
    }

    // Signed 16 bits, high byte first: the bytes FF FE read as -2.
    int readInt16() { return qFromBigEndian<qint16>(readBytes(2).constData()); }

    double readDouble()
    {
        // The eight bytes are the IEEE bits high byte first; memcpy turns them into a double
        // without a pointer cast.
        const quint64 bits = qFromBigEndian<quint64>(readBytes(8).constData());
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    static bool inRange(double x) { return std::isfinite(x) && x >= 0.0 && x <= 1.0; }

    // Range checks also reject NaN and infinity, since inRange requires a finite value.
    static HsvColor checkedColour(const HsvColor &c, ColorRule rule, const HsvColor &replacement)
    {
        const bool finite = std::isfinite(c.h) && std::isfinite(c.s) && std::isfinite(c.v);
        switch (rule) {
        case ColorRule::None:
            // Taken as stored; only a value that is no number at all could
            // not be painted, and gets the default text colour.
            return finite ? c : replacement;
        case ColorRule::RangeOnly:
            return (inRange(c.h) && inRange(c.s) && inRange(c.v)) ? c : replacement;
        // The black test rounds brightness to 16 bits: v = 0.000005 gives 0.33, rounded to 0, and
        // is replaced; v = 0.00001 gives 0.66, rounded to 1, and is kept.
        case ColorRule::Full:
            if (!(inRange(c.h) && inRange(c.s) && inRange(c.v)))
                return replacement;
            // Pure black, as the desktop's 16-bit colour would hold it.
            return std::lround(c.v * 65535.0) == 0 ? replacement : c;
        }
        return c;
    }

    QString decode(const QByteArray &bytes, Encoding encoding) const
    {
        // A predecessor file decodes every string as Shift-JIS, whatever encoding the field
        // declares.
        if (m_predecessor)
            return SSjisToUtf8(bytes);
        switch (encoding) {
        case Encoding::Bytes:
            return QString::fromLatin1(bytes);
        case Encoding::ShiftJis:
            return SSjisToUtf8(bytes);
        case Encoding::Utf8:
            return QString::fromUtf8(bytes);
        }
        return QString();
    }

    QString checkedString(const QString &stored, const StringField &field) const
    {
        const QString replacement = QString::fromUtf16(field.replacement);
        switch (field.rule) {
        case StringRule::None:
            return stored;
        case StringRule::StartPage: {
            // The first two characters are compared as they stand, case-sensitively: "pg12" is
            // kept, and "xx1" becomes the replacement.
            const QStringView head = QStringView(stored).left(2);
            for (const char16_t *known : {u"pg", u"bp", u"lp", u"ze", u"go"})
                if (head == QStringView(known))
                    return stored;
            return replacement;
        }
        case StringRule::FontName:
            return stored.isEmpty() ? m_env.firstFont() : stored;
        case StringRule::EmptyTo:
            return stored.isEmpty() ? replacement : stored;
        case StringRule::ExactLength:
            return stored.length() == field.length ? stored : replacement;
        case StringRule::Creator:
            // Only a predecessor file keeps its own four-character creator; a current-format file
            // always reads "ttxt".
            return (m_predecessor && stored.length() == 4) ? stored : replacement;
        case StringRule::FindWord:
            return stored == kEmptyWordMark ? QString() : stored;
        }
        return stored;
    }

    QIODevice &m_in;
    const PrefsEnvironment &m_env;
    const bool m_predecessor;
    const int m_lastField;
    int m_field = 0;
    bool m_cut = false;
};

// ---- Writing ----

class Writer
{
public:
    // Collects the encoded fields in file order; encode() returns it once every field has been
    // visited.
    QByteArray bytes;

    // Rules apply only when reading; the writer stores each value as it stands, clamped to 16
    // bits.
    void int16(const qint32 &value, IntRule) { putInt16(value); }
    void flag16(const bool &value, FlagRule) { putInt16(value ? 1 : 0); }
    void byteFlag(const bool &value) { bytes.append(value ? '\1' : '\0'); }

    void colour(const HsvColor &value, ColorRule, HsvColor)
    {
        putDouble(value.h);
        putDouble(value.s);
        putDouble(value.v);
    }

    // An empty find or replacement word is stored as the mark, so the reader can tell it apart
    // from a stored word.
    void string(const QString &value, const StringField &field)
    {
        QString text = value;
        if (field.rule == StringRule::FindWord && text.isEmpty())
            text = kEmptyWordMark;
        putString(text, field.encoding);
    }

    void constants(std::initializer_list<int> values)
    {
        for (int v : values)
            putInt16(v);
    }

    void constantString(const QString &text) { putString(text, Encoding::Utf8); }

private:
    void putInt16(qint32 value)
    {
        // Out-of-range numbers saturate: 40000 is written as 32767 and -40000 as -32768.
        const auto clamped = static_cast<qint16>(qBound<qint32>(-32768, value, 32767));
        char buf[2];
        qToBigEndian<qint16>(clamped, buf);
        bytes.append(buf, 2);
    }

    void putDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        char buf[8];
        qToBigEndian<quint64>(bits, buf);
        bytes.append(buf, 8);
    }

    static std::optional<QByteArray> encodeText(const QString &text, Encoding encoding)
    {
        switch (encoding) {
        case Encoding::Bytes:
            return text.toLatin1();
        case Encoding::ShiftJis:
            return Utf8ToSSjis(text);
        case Encoding::Utf8:
            return text.toUtf8();
        }
        return QByteArray();
    }

    // The longest leading part of the text that fits in 255 bytes, cut
    // between characters, never inside one.
    static QByteArray fitted(const QString &text, Encoding encoding)
    {
        // Worked case: 200 kana take 600 bytes in UTF-8; the first pass tries 200 characters, and
        // each loop drops one character until 85 remain, which take exactly 255 bytes.
        QString part = text.left(255);
        while (true) {
            const std::optional<QByteArray> encoded = encodeText(part, encoding);
            // A name Shift-JIS cannot express is left empty: the reader then
            // takes the first installed font, rather than a garbled name.
            if (!encoded)
                return QByteArray();
            if (encoded->size() <= 255)
                return *encoded;
            int cut = 1;
            // A surrogate pair is dropped whole, so the cut never leaves half of a character.
            if (part.size() >= 2 && part.back().isLowSurrogate() &&
                part.at(part.size() - 2).isHighSurrogate())
                cut = 2;
            part.chop(cut);
        }
    }

    void putString(const QString &text, Encoding encoding)
    {
        const QByteArray encoded = fitted(text, encoding);
        // fitted() never returns more than 255 bytes, so the length always fits in the one
        // unsigned byte.
        bytes.append(static_cast<char>(static_cast<unsigned char>(encoded.size())));
        bytes.append(encoded);
    }
};

// Returns false for a file cut short; settings are still replaced by the parsed copy, with every
// unread field at its no-file value.
bool readInto(QIODevice &in, Settings &settings, const PrefsEnvironment &env, bool predecessor)
{
    // Parsed into a copy first, so the settings change in one step. Every
    // field starts at its no-file default: a field the file does not hold
    // whole keeps it, rather than a mix of stored bytes and zeros.
    Settings parsed = settings;
    // The first font's name only where the file holds none: finding it
    // may wait for the fonts to be listed.
    PrefsEnvironment withoutFont = env;
    withoutFont.firstFontName.clear();
    withoutFont.findFirstFontName = nullptr;
    // With the font name and finder cleared, the defaults leave TFN without the first-font lookup;
    // the full env still goes to the Reader and to the check below, so the lookup runs only when
    // no stored name is found.
    PrefsCodec::setNoFileDefaults(parsed, withoutFont);
    Reader reader(in, env, predecessor);
    visitFields(parsed, reader, env);
    if (parsed.TFN.isEmpty())
        parsed.TFN = env.firstFont();
    settings = parsed;
    return !reader.cut();
}

} // namespace

// Sets the values used when no file exists, in the same order as the field list; fields not named
// here keep whatever the caller's settings held.
void PrefsCodec::setNoFileDefaults(Settings &s, const PrefsEnvironment &env)
{
    s.TWX = 80;
    s.TWY = 100;
    s.TWW = 380;
    s.TWH = 400;
    s.TWP = u"Ze0"_s;
    s.TFN = env.firstFont();
    s.TSZ = 12;
    s.TBL = false;
    s.TIT = false;
    s.TUL = false;
    s.TxtColor = {0.055, 1, 0.25};
    s.TBC = {0.122, 0.1, 1};
    s.TWS = 3;
    s.TSN = u"NNOTN"_s;
    s.TWB = 1;
    s.MBA = 1;
    s.AbtnColor = {0, 1, 1};
    s.MBB = 2;
    s.BBtnColor = {0.111, 1, 1};
    s.MBC = 4;
    s.CBtnColor = {0.667, 1, 0.499};
    s.MBD = 0;
    s.DBtnColor = {0, 1, 1};
    s.YajiColor = {0.084, 0.902, 1};
    s.DateSelColor = {0.112, 1, 1};
    s.LMO = 0;
    s.LMX = 150;
    s.LMY = 170;
    s.LMW = 300;
    s.LMH = 300;
    s.CLO = 0;
    s.CLX = 110;
    s.CLY = 130;
    s.CLW = 280;
    s.CLH = 220;
    s.CLP = 0;
    s.CLS = 2;
    s.FNX = 170;
    s.FNY = 190;
    s.FNH = 0;
    s.YCO = 0;
    s.YCX = 160;
    s.YCY = 60;
    s.HSS = u"0119502039"_s;
    s.UBM = 1;
    s.UBD = 1;
    s.UBT = 4;
    s.UFC = {0.019, 0.601, 1};
    s.UNM = u"あなた"_s;
    s.UTC = {0.019, 0.601, 1};
    s.TFC = {0, 0, 1};
    s.BMC = {0.055, 1, 1};
    s.CPX = -21;
    s.CPY = -21;
    s.CPO = false;
    s.TCR = false;
    s.CRT = u"ttxt"_s;
    s.TTL = u"Diary"_s;
    s.SSF = u"1950010120391231"_s;
    s.HLP = true;
    s.STP = 0;
    s.MBY = 0;
    s.LCW = 0;
    // Find and replacement words, the page setup, the last flags, the body
    // font number, alignment, simple layout and range page turn keep what
    // they hold.
    s.THC = s.TFC;
    // THC and TWC are derived from TFC and TxtColor, so they must be set after those two.
    s.TWC = s.TxtColor;
}

// The current format: all 80 fields, each string in its own field's encoding.
bool PrefsCodec::read(QIODevice &in, Settings &settings, const PrefsEnvironment &env)
{
    return readInto(in, settings, env, false);
}

// The older format: fields 1 to 75, every string in Shift-JIS; the rest keep their no-file values.
bool PrefsCodec::readPredecessor(QIODevice &in, Settings &settings, const PrefsEnvironment &env)
{
    return readInto(in, settings, env, true);
}

// Always writes all 80 fields in the current format; there is no way to write the predecessor's
// layout.
QByteArray PrefsCodec::encode(const Settings &settings)
{
    Writer writer;
    visitFields(settings, writer, PrefsEnvironment{});
    return writer.bytes;
}

bool PrefsCodec::write(QIODevice &out, const Settings &settings)
{
    const QByteArray bytes = encode(settings);
    // True only when the device accepts every byte; a partial write reports failure.
    return out.write(bytes) == bytes.size();
}
