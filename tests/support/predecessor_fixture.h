#pragma once

#include "platform/shift_jis.h"
#include "support/apple_double_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <map>

// A small predecessor folder, made by the tests themselves: the folder P
// with its application, "Data" and "Diary", inside `base`/Fennelbrook.
//
//   Diary/200306/36296      text + ._36296 {1001 "4", 1003 "T"}
//   Diary/200306/36297      text + ._36297, a fork without resources
//   Diary/200306/36298      text, marked, companion in .AppleDouble/36298
//   Diary/200306/36299      text, no companion
//   Diary/200305/36300      first page of 2003-05-21, no companion
//   Diary/200306/36300      second page of that day, no companion
//   Diary/200306/36301      text, companion in base/__MACOSX/…/._36301
//   Diary/200306/36302      a link to a file outside P
//   Diary/200306/36303      text + a damaged ._36303
//   Diary/200306/2, /100000 names outside the page range
//   Diary/100000/36310      a month name outside the range
//   Diary/200307            an empty month folder
//   Diary/notes.txt         not a month folder
//   Data/PassW              "秘密pw" + CR in Shift-JIS
namespace PredecessorFixture {

inline QByteArray sjis(const QString &text)
{
    return *Utf8ToSSjis(text);
}

inline void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QString build(const QString &base)
{
    using namespace Qt::StringLiterals;
    using AppleDoubleBuilder::companion;
    const QDir p(QDir(base).filePath(u"Fennelbrook"_s));
    const auto at = [&p](const QString &rel) { return p.filePath(rel); };

    put(at(u"Fennelbrook 2.0"_s), "application");
    put(at(u"Data/PassW"_s), sjis(u"秘密pw"_s) + "\r");

    put(at(u"Diary/200306/36296"_s), sjis(u"晴れて\r散歩した。"_s));
    put(at(u"Diary/200306/._36296"_s), companion({{1001, "4"}, {1003, "T"}}));
    put(at(u"Diary/200306/36297"_s), sjis(u"空のフォーク"_s));
    put(at(u"Diary/200306/._36297"_s), companion({}));
    put(at(u"Diary/200306/36298"_s), sjis(u"印つき"_s));
    put(at(u"Diary/200306/.AppleDouble/36298"_s), companion({{1001, "1"}, {1002, "1"}}));
    put(at(u"Diary/200306/36299"_s), sjis(u"付属なし\r\r二行目"_s));
    put(at(u"Diary/200305/36300"_s), sjis(u"朝の分"_s));
    put(at(u"Diary/200306/36300"_s), sjis(u"夜の分"_s));
    put(at(u"Diary/200306/36301"_s), sjis(u"書庫から"_s));
    put(QDir(base).filePath(u"__MACOSX/Fennelbrook/Diary/200306/._36301"_s),
        companion({{1001, "7"}, {1003, sjis(u"散歩"_s)}}));
    put(QDir(base).filePath(u"outside.txt"_s), sjis(u"外のファイル"_s));
    QFile::link(QDir(base).filePath(u"outside.txt"_s), at(u"Diary/200306/36302"_s));
    put(at(u"Diary/200306/36303"_s), sjis(u"壊れた付属"_s));
    put(at(u"Diary/200306/._36303"_s), QByteArray("\x00\x05\x16\x07 broken", 11));
    put(at(u"Diary/200306/2"_s), "two");
    put(at(u"Diary/200306/100000"_s), "hundred thousand");
    put(at(u"Diary/100000/36310"_s), "not a month");
    QDir().mkpath(at(u"Diary/200307"_s));
    put(at(u"Diary/notes.txt"_s), "notes");
    return p.path();
}

} // namespace PredecessorFixture
