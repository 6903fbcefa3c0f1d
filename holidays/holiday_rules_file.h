#pragma once

#include "holidays/holiday_rules.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>

// The rules file "PHData": a run of records up to the end of the file, no
// header. Kind 1 is a fixed-date rule, kind 2 a weekday rule; integers are
// 16-bit big-endian, strings one length byte and that many bytes.
namespace HolidayRulesFile {

// Turns the bytes of one stored string into text: UTF-8 in our own file,
// Shift-JIS in the predecessor's copy.
using TextDecoder = QString (*)(QByteArrayView);
QString decodeUtf8(QByteArrayView bytes);

// Every fixed-date rule, then every weekday rule, in table order. A string
// that does not fit behind one length byte is cut to 255 bytes on a
// character boundary; numbers are clamped to 16 bits.
QByteArray encode(const HolidayRules &rules);
bool write(QIODevice &device, const HolidayRules &rules);

// The tables of a whole, valid file; nothing for a record of another kind,
// a record cut short, or a device that fails. An empty file is valid and
// holds no rules.
std::optional<HolidayRules> decode(QByteArrayView bytes, TextDecoder decoder = decodeUtf8);
std::optional<HolidayRules> read(QIODevice &device, TextDecoder decoder = decodeUtf8);

} // namespace HolidayRulesFile

// What reading a rules file from disk came to. Only Loaded changes the
// tables; a damaged or unreadable file leaves the rules in force alone.
// WriteFailed: the predecessor's rules were read but "PHData" could not be
// written, so nothing changed.
enum class RulesFileOutcome
{
    Loaded,
    Missing,
    Damaged,
    Unreadable,
    WriteFailed
};

inline constexpr auto kRulesFileName = u"PHData";

// Writes "PHData" in the data folder from the tables, atomically. On failure
// the old file stays whole and error says why.
bool SyukuKaki(const HolidayRules &rules, const QString &dataFolder, QString *error = nullptr);

// Reads "PHData" of the data folder into the tables (the equinox option is
// not touched). A missing file keeps the rules in force.
RulesFileOutcome SyukuYomi(HolidayRules &rules, const QString &dataFolder);

// Takes the predecessor's rules file, whose strings are Shift-JIS, into the
// tables and writes our own "PHData" from them. A missing or damaged file
// changes nothing and writes nothing.
RulesFileOutcome OldSyukuHenkan(HolidayRules &rules, const QString &oldFile, const QString &dataFolder,
                                HolidayRulesFile::TextDecoder shiftJisDecoder, QString *error = nullptr);
