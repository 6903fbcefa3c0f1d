#pragma once

#include "platform/regular_file.h"

#include <QByteArray>
#include <QString>

// The text form of a page file: the body in UTF-8 with CR (character 13)
// between lines and nothing added at the end. Inside the program a body has
// "\n" between lines, as the edit field gives it.

struct DecodedPage
{
    QString body;       // "\n" between lines
    bool lossy = false; // the bytes were not valid UTF-8; U+FFFD stands for what could not be read
};

// The body with every kind of line break as "\n": CR LF, CR, and the
// paragraph and line separators an edit field's raw text holds.
QString normalizeBody(const QString &body);

// Bytes of a page file → body. CR LF and a lone LF also count as one line
// break, so a page edited elsewhere loads with its lines intact.
DecodedPage decodePageBytes(const QByteArray &bytes);

// Body → bytes of a page file.
QByteArray encodePageText(const QString &body);


// The whole text of a page file as stored (UTF-8, CR line breaks kept); ""
// for a missing file, a folder or a symbolic link.
QString OnlyTYomi(const QString &path);
