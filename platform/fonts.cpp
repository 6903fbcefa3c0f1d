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
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? QFontDatabase::families() : japanese;
}

QString firstInstalledFontName()
{
    return installedFontFamilies().value(0);
}
