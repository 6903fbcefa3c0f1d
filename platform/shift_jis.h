#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Shift-JIS as the predecessor wrote it (Windows code page 932, which also
// covers the NEC and IBM extensions the old files carry).

// Bytes that cannot be decoded come out as U+FFFD; the rest of the text is
// kept, so one damaged character does not lose a whole field.
QString SSjisToUtf8(const QByteArray &sjis);

// The same conversion with nothing guessed: a byte sequence that is not
// Shift-JIS gives nothing, for text that must come across exactly (a
// password).
std::optional<QString> SSjisToUtf8Exact(const QByteArray &sjis);

// The reverse, for fields that must go back to disk in Shift-JIS. Gives
// nothing when the text holds a character Shift-JIS cannot express.
std::optional<QByteArray> Utf8ToSSjis(const QString &text);
