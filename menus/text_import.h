#pragma once

#include <QString>

class QIODevice;

// A text file read for the body. A file that is not text (a NUL byte, or
// bytes that are not UTF-8) or too large for a page is refused with a
// reason, so nothing half-read ever reaches the page.
struct ImportedText
{
    bool ok = false;
    QString text;   // "\n" between lines, without a byte-order mark
    QString reason; // why it was refused, for the status line
};

// Pages are small; a file past this is certainly not a diary text.
inline constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;

ImportedText readImportText(QIODevice &device);
