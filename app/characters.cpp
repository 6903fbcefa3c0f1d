/*
 * Counts and cuts text by code point, where a high surrogate followed by a low one counts once and
 * a lone surrogate counts as one unit.
 */
#include "app/characters.h"

namespace {

bool startsPair(const QString &text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

} // namespace

QString leftCharacters(const QString &text, int n)
{
    qsizetype units = 0;
    // For a, a surrogate pair, b and n = 2, units becomes 1 then 3, so the pair is kept whole.
    for (int chars = 0; chars < n && units < text.size(); ++chars)
        units += startsPair(text, units) ? 2 : 1;
    return text.left(units);
}

int characterCount(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (startsPair(text, i))
            ++i;
    return n;
}

QString withLineBreaks(const QString &text)
{
    using namespace Qt::StringLiterals;
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
