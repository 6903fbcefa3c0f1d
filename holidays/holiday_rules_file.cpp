/*
 * Converts the holiday tables to and from the bytes of the rules file, and moves those bytes
 * between the tables and the data folder. encode lays out each record with putInt and putString.
 * read takes a whole device and hands the bytes to decode, whose Reader takes fields one at a time
 * and gives up at the first record that does not fit. readInto fills only the two tables from a
 * file below the data root. SyukuYomi and OldSyukuHenkan build on readInto, and OldSyukuHenkan
 * writes through SyukuKaki before it changes the caller's tables.
 */
#include "holidays/holiday_rules_file.h"

#include "platform/atomic_file.h"
#include "platform/damaged_file.h"
#include "platform/folder_handles.h"
#include "platform/logging.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace HolidayRulesFile {
namespace {

// The longest string that a single length byte can announce.
constexpr qsizetype kMaxStringBytes = 255;

void putInt(QByteArray &out, int value)
{
    // Out-of-range values are clamped before the cast, so 40000 is stored as 32767 (bytes 7F FF)
    // and -1 as FF FF; the high byte is written first.
    const auto v = static_cast<quint16>(static_cast<qint16>(std::clamp(value, -32768, 32767)));
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xFF));
}

// Backs off to the start of a UTF-8 sequence so no character is cut in two.
void putString(QByteArray &out, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxStringBytes) {
        qsizetype end = kMaxStringBytes;
        // bytes[end] is the first byte that would be dropped; while it is a continuation byte
        // (10xxxxxx), its character began before the cut, so the cut moves back to that
        // character's lead byte. A 300-byte ASCII text is simply cut at 255.
        while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
}

// Walks the bytes with a single position; each take checks the bytes left before it reads, and
// leaves the position where it was when too few remain.
class Reader
{
public:
    Reader(QByteArrayView bytes, TextDecoder decoder) : m_bytes(bytes), m_decoder(decoder) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    bool takeInt(int &value)
    {
        if (m_bytes.size() - m_pos < 2)
            return false;
        const auto hi = static_cast<unsigned char>(m_bytes[m_pos]);
        const auto lo = static_cast<unsigned char>(m_bytes[m_pos + 1]);
        // Sign-extended through qint16, the inverse of putInt: FF FF reads as -1 and 7F FF as
        // 32767.
        value = static_cast<qint16>(static_cast<quint16>(hi << 8 | lo));
        m_pos += 2;
        return true;
    }

    bool takeString(QString &text)
    {
        if (m_bytes.size() - m_pos < 1)
            return false;
        const qsizetype length = static_cast<unsigned char>(m_bytes[m_pos]);
        if (m_bytes.size() - m_pos - 1 < length)
            return false;
        text = m_decoder(m_bytes.sliced(m_pos + 1, length));
        m_pos += 1 + length;
        return true;
    }

private:
    QByteArrayView m_bytes;
    TextDecoder m_decoder;
    qsizetype m_pos = 0;
};

} // namespace

QString decodeUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

QByteArray encode(const HolidayRules &rules)
{
    QByteArray out;
    for (const PHDRule &rule : rules.PHDSet) {
        putInt(out, 1);
        putInt(out, rule.month);
        putInt(out, rule.day);
        putString(out, rule.name);
        putInt(out, rule.firstYear);
        putInt(out, rule.lastYear);
    }
    for (const PHWRule &rule : rules.PHWSet) {
        putInt(out, 2);
        putInt(out, rule.month);
        putString(out, rule.ordinal);
        putString(out, rule.weekday);
        putString(out, rule.name);
        putInt(out, rule.firstYear);
        putInt(out, rule.lastYear);
    }
    return out;
}

bool write(QIODevice &device, const HolidayRules &rules)
{
    const QByteArray bytes = encode(rules);
    return device.write(bytes) == bytes.size();
}

std::optional<HolidayRules> decode(QByteArrayView bytes, TextDecoder decoder)
{
    // Starts from empty tables, so the result holds exactly the file's records and none of the
    // built-in rows.
    HolidayRules rules = HolidayRules::empty();
    Reader in(bytes, decoder);
    while (!in.atEnd()) {
        int kind = 0;
        if (!in.takeInt(kind))
            return std::nullopt;
        if (kind == 1) {
            PHDRule rule;
            // Fields are taken in the order encode writes them; a record cut short anywhere
            // rejects the whole file rather than keeping the records before it.
            if (!in.takeInt(rule.month) || !in.takeInt(rule.day) || !in.takeString(rule.name) ||
                !in.takeInt(rule.firstYear) || !in.takeInt(rule.lastYear))
                return std::nullopt;
            rules.PHDSet.append(rule);
        } else if (kind == 2) {
            PHWRule rule;
            if (!in.takeInt(rule.month) || !in.takeString(rule.ordinal) || !in.takeString(rule.weekday) ||
                !in.takeString(rule.name) || !in.takeInt(rule.firstYear) || !in.takeInt(rule.lastYear))
                return std::nullopt;
            rules.PHWSet.append(rule);
        } else {
            // The file carries no version: a kind we never write means the
            // file is not ours or is damaged, and guessing would lose rules.
            return std::nullopt;
        }
    }
    return rules;
}

std::optional<HolidayRules> read(QIODevice &device, TextDecoder decoder)
{
    // The size is compared with the bytes left from the current position; a sequential device has
    // no known size and is taken as read.
    const qint64 start = device.pos();
    const QByteArray bytes = device.readAll();
    // A device that stops short of its size failed mid-way: half a file is
    // no file.
    if (!device.isSequential() && bytes.size() != device.size() - start)
        return std::nullopt;
    return decode(bytes, decoder);
}

} // namespace HolidayRulesFile

namespace {

RulesFileOutcome readInto(HolidayRules &rules, const QString &path, HolidayRulesFile::TextDecoder decoder)
{
    struct stat info;
    // A first stat tells a missing file (ENOENT, Missing) apart from any other failure
    // (Unreadable) before anything is opened.
    if (FolderHandles::statBelowRoot(path, &info) != 0)
        return errno == ENOENT ? RulesFileOutcome::Missing : RulesFileOutcome::Unreadable;
    // O_NONBLOCK keeps the open from waiting on something like a FIFO; the fstat on the opened
    // descriptor then checks what was actually opened, and anything but a regular file is
    // Unreadable.
    UniqueFd fd = FolderHandles::openFileBelowRoot(path, O_RDONLY | O_NONBLOCK);
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return RulesFileOutcome::Unreadable;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return RulesFileOutcome::Unreadable;
    fd.release(); // the file closes it
    const std::optional<HolidayRules> read = HolidayRulesFile::read(file, decoder);
    if (!read)
        return RulesFileOutcome::Damaged;
    // Only the tables are replaced; the target's equinox option and unsaved flag stay as they
    // were.
    rules.PHDSet = read->PHDSet;
    rules.PHWSet = read->PHWSet;
    return RulesFileOutcome::Loaded;
}

} // namespace

bool SyukuKaki(const HolidayRules &rules, const QString &dataFolder, QString *error)
{
    // Sets error only when the caller passed one, and always returns false.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // No data folder is no place to write; an empty path would be the
    // working folder.
    if (dataFolder.isEmpty())
        return fail(u"祝日ファイルを保存できませんでした（データフォルダがありません）。"_s);
    const QDir folder(dataFolder);
    const QString path = folder.filePath(QString::fromUtf16(kRulesFileName));
    // The old rules stay whole until the new ones are on disk, and a link
    // planted in place of the file is replaced rather than followed.
    const AtomicFile::Result written = AtomicFile::write(
        path, [&rules](QIODevice &out) { return HolidayRulesFile::write(out, rules); });
    if (!written) {
        qCWarning(lcHolidays) << "holiday rules not written:" << written.reason;
        return fail(written.reason);
    }
    return true;
}

RulesFileOutcome SyukuYomi(HolidayRules &rules, const QString &dataFolder)
{
    // Without a data folder there is no file to look at, so the result is Unreadable and the
    // tables stay.
    if (dataFolder.isEmpty())
        return RulesFileOutcome::Unreadable;
    const QString path = QDir(dataFolder).filePath(QString::fromUtf16(kRulesFileName));
    const RulesFileOutcome outcome = readInto(rules, path, HolidayRulesFile::decodeUtf8);
    if (outcome == RulesFileOutcome::Damaged) {
        // The rules in force stay; what the file held is kept for the user
        // before the next OK in the holiday page writes it anew.
        qCWarning(lcHolidays) << path << "is damaged; the rules in force stay";
        DamagedFile::keepAside(dataFolder, QString::fromUtf16(kRulesFileName), readRegularFile(path));
    } else if (outcome == RulesFileOutcome::Unreadable) {
        qCWarning(lcHolidays) << "cannot read" << path;
    }
    return outcome;
}

RulesFileOutcome OldSyukuHenkan(HolidayRules &rules, const QString &oldFile, const QString &dataFolder,
                                HolidayRulesFile::TextDecoder shiftJisDecoder, QString *error)
{
    if (oldFile.isEmpty())
        return RulesFileOutcome::Missing;
    // Reading into a copy keeps the caller's tables untouched until PHData is on disk, so a failed
    // write returns WriteFailed with the old rules still in force.
    HolidayRules converted = rules;
    const RulesFileOutcome outcome = readInto(converted, oldFile, shiftJisDecoder);
    // Missing, Damaged and Unreadable pass straight through, and nothing is written for them.
    if (outcome != RulesFileOutcome::Loaded)
        return outcome;
    if (!SyukuKaki(converted, dataFolder, error))
        return RulesFileOutcome::WriteFailed;
    rules.PHDSet = converted.PHDSet;
    rules.PHWSet = converted.PHWSet;
    return RulesFileOutcome::Loaded;
}
