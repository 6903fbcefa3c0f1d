#include "platform/fonts.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

QString substituteFontFamily(const QString &layoutName)
{
    if (layoutName == u"Osaka"_s || layoutName == u"ヒラギノ角ゴ Pro W3"_s)
        return u"Noto Sans CJK JP"_s;
    if (layoutName == u"System"_s)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (layoutName.compare(u"Verdana"_s, Qt::CaseInsensitive) == 0)
        return u"DejaVu Sans"_s;
    return layoutName;
}

QFont layoutFont(const QString &layoutName, int pixelSize, bool bold)
{
    QFont font(substituteFontFamily(layoutName));
    font.setPixelSize(pixelSize > 0 ? pixelSize : 12);
    font.setBold(bold);
    return font;
}

QStringList installedFontFamilies()
{
    // The body is Japanese text: a family that cannot write it would mix
    // two styles on every line.
    QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty())
        return QFontDatabase::families();
    // The CJK families sort by region, so the Chinese and Korean cuts come
    // before the Japanese one and would give kanji foreign shapes. Font 0
    // is the default body font: it is the family that stands in for the
    // desktop's own Japanese font.
    const QString preferred = substituteFontFamily(u"Osaka"_s);
    if (const qsizetype at = japanese.indexOf(preferred); at > 0)
        japanese.move(at, 0);
    return japanese;
}

QString firstInstalledFontName()
{
    return installedFontFamilies().value(0);
}
