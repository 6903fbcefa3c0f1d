// The page conversion of the first-start migration on a predecessor diary
// of thirty years (11,000 old pages, each with an AppleDouble companion
// holding weather, title and, for some, a check mark), against a plain copy
// of the same files. Target: the conversion takes at most twice the copy.
#include "maintenance/migration.h"
#include "maintenance/old_diary.h"
#include "platform/shift_jis.h"
#include "support/apple_double_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Times the migration's page conversion against a plain file copy, both on one old-style diary
// that oldDiary() builds on first use. OldStyleDiary writes kPages Shift_JIS pages, one a day from
// 1990-01-01, into month folders named year*100+month. Each page is named by its day number and
// gets a "._" companion from AppleDoubleBuilder. BM_ConvertPages opens that tree as an OldDiary
// and converts every item into a fresh temporary folder, and BM_PlainCopy copies the same files.
// In both, making and removing the target folder are left out of the timing.
constexpr int kPages = 11000;

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

class OldStyleDiary
{
public:
    OldStyleDiary()
    {
        const QDir p(predecessor());
        p.mkpath(u"Data"_s);
        const QByteArray text =
            *Utf8ToSSjis(QString(u"今日は晴れ。散歩をして、本を読んだ。\r"_s).repeated(8));
        const QByteArray title = *Utf8ToSSjis(u"散歩"_s);
        const Date first = Date::fromYmd(1990, 1, 1);
        for (int i = 0; i < kPages; ++i) {
            const Date d = first.addDays(i);
            const QString month = QString::number(d.year() * 100 + d.month());
            const QString folder = p.filePath(u"Diary/"_s + month);
            // Each month folder is made just before its first page is written; i == 0 also covers
            // a start that does not fall on the first of a month.
            if (d.day() == 1 || i == 0)
                QDir().mkpath(folder);
            const QString name = QString::number(d.dayNumber());
            put(folder + u'/' + name, text);
            // Every page gets values under 1001 (i % 7 + 1, cycling 1 to 7) and 1003 (the title);
            // every tenth page, 1,100 of the 11,000, also gets 1002.
            std::map<int, QByteArray> texts{{1001, QByteArray::number(i % 7 + 1)}, {1003, title}};
            if (i % 10 == 0)
                texts.emplace(1002, "1");
            put(folder + u"/._"_s + name, AppleDoubleBuilder::companion(texts));
        }
    }

    QString predecessor() const { return m_root.filePath(u"Fennelbrook"_s); }

private:
    QTemporaryDir m_root;
};

const OldStyleDiary &oldDiary()
{
    static const OldStyleDiary diary;
    return diary;
}

void BM_ConvertPages(benchmark::State &state)
{
    const OldStyleDiary &source = oldDiary();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<QTemporaryDir>();
        const QString diary = target->filePath(u"Diary"_s);
        QDir().mkpath(diary);
        state.ResumeTiming();

        OldDiary old(source.predecessor());
        old.open();
        Migration::PageConverter converter(old, diary, Migration::Options{true, true});
        for (const QString &item : old.items())
            converter.convertItem(item);
        converter.finish();
        // A run that wrote fewer than kPages pages or recorded any failure is reported as an error
        // rather than counted as a successful timing.
        if (converter.pagesWritten() != kPages || !converter.failures().isEmpty())
            state.SkipWithError("pages missing");

        state.PauseTiming();
        // Destroying the QTemporaryDir removes the converted tree outside the timing, so the next
        // round starts on an empty target.
        target.reset();
        state.ResumeTiming();
    }
}

// The same files, copied as they are: every month folder made, every page
// and companion copied.
void BM_PlainCopy(benchmark::State &state)
{
    const OldStyleDiary &source = oldDiary();
    const QDir from(source.predecessor() + u"/Diary"_s);
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();

        const QDir to(target->path());
        for (const QString &month : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            to.mkdir(month);
            const QDir in(from.filePath(month));
            // QDir::Hidden is needed so the dot-prefixed "._" companions are listed and copied
            // along with the pages.
            for (const QString &file : in.entryList(QDir::Files | QDir::Hidden, QDir::Name))
                QFile::copy(in.filePath(file), to.filePath(month + u'/' + file));
        }

        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ConvertPages)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
