#pragma once

#include "platform/regular_file.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The text form of a page file: the body in UTF-8 with CR (character 13)
// between lines and nothing added at the end. Inside the program a body has
// "\n" between lines, as the edit field gives it.

// Where the text of a page file differs from its body written back the
// program's way (CR for every "\n"): a line end of another kind (CR LF, LF,
// U+2028, U+2029, put there by another editor), or a character the edit
// field shows as another (U+FDD0 shown as a line break). A save puts these
// back wherever the user did not edit, so that a page differs from its file
// only by the edit, and one that is only looked at is never written.
struct StoredForm
{
    struct Spot
    {
        qsizetype at = 0;      // position in the body
        char16_t stored[2] {}; // what the file holds there: one unit, or CR LF
        qsizetype size() const { return stored[1] ? 2 : 1; }
    };
    std::vector<Spot> spots; // ascending
};

struct DecodedPage
{
    QString body;       // "\n" between lines
    bool lossy = false; // the bytes were not valid UTF-8; U+FFFD stands for what could not be read
    StoredForm form;
};

// The body with every kind of line break as "\n": CR LF, CR, and the
// paragraph and line separators an edit field's raw text holds.
QString normalizeBody(const QString &body);

// Bytes of a page file → body. CR LF and a lone LF also count as one line
// break, so a page edited elsewhere loads with its lines intact.
DecodedPage decodePageBytes(const QByteArray &bytes);

// Body → bytes of a page file.
QByteArray encodePageText(const QString &body);

// The field was given `given` and holds `shown`: where the two differ, the
// file keeps what it holds. False (the form left as it was) when the field
// did not keep one character for one.
bool noteShownText(StoredForm &form, const QString &given, const QString &shown);

// The text of the page file for the body `after`, edited from `before` (the
// body the file holds, whose form is `form`): the file's own characters
// outside the edit, the edit written the program's way. `form` becomes the
// form of the text returned. The text goes to the file as UTF-8, as it is.
QString storedTextAfterEdit(const QString &before, const QString &after, StoredForm &form);

// The beginning of a page file too large to read whole, and whether the
// file is beyond `limit` characters. The file (open on fd, read from where
// it stands) is read in pieces: counted as far as it takes to pass the
// limit, and kept only for its first `headChars` characters.
struct PageHead
{
    bool ok = false;      // read without an error
    bool beyond = false;  // more than `limit` characters
    QString head;         // "\n" between lines, at most headChars long
    bool lossy = false;   // what was read of the file is not valid UTF-8
};
PageHead readPageHead(int fd, qsizetype limit, qsizetype headChars);


// The whole text of a page file as stored (UTF-8, CR line breaks kept); ""
// for a missing file, a folder or a symbolic link.
QString OnlyTYomi(const QString &path);
