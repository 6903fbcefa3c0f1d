#pragma once

#include <QString>

// Counting and cutting page text by characters, where a character outside
// the basic plane (a surrogate pair) is one character and is never cut in
// two: a preview or excerpt that ended in half a pair would show as a
// replacement mark and could not be written back as UTF-8.

// The first n characters of the text.
QString leftCharacters(const QString &text, int n);
// The number of characters of the text.
int characterCount(const QString &text);

// Our texts end their lines with CR (or CR LF); a label breaks lines only
// at LF and shows a CR as a stray sign. The text with LF line ends.
QString withLineBreaks(const QString &text);
