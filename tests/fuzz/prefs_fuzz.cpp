// "Mrwlf Prefs": any bytes read into settings without a crash, and what the
// writer makes of them reads back to the same settings.

#include "fuzz_check.h"

#include "app/prefs_codec.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

const PrefsEnvironment kEnv{u"Noto Sans CJK JP"_s, HsvColor{0.5, 0.5, 0.5}};

Settings readPrefs(const QByteArray &bytes)
{
    Settings settings;
    PrefsCodec::setNoFileDefaults(settings, kEnv);
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    PrefsCodec::read(in, settings, kEnv);
    return settings;
}

// Every number, flag and colour, with the strings blanked.
QByteArray numbersOf(Settings s)
{
    for (QString *text : {&s.TWP, &s.TFN, &s.TSN, &s.HSS, &s.UNM, &s.CRT, &s.TTL, &s.SSF, &s.Kensakugo,
                          &s.Tikango, &s.printset})
        text->clear();
    return PrefsCodec::encode(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Settings first = readPrefs(fuzzBytes(data, size));
    // A stored string may be cut or lose undecodable bytes on the first
    // write; from then on the file must be stable.
    const Settings second = readPrefs(PrefsCodec::encode(first));
    FUZZ_CHECK(numbersOf(second) == numbersOf(first));
    // A UTF-8 string that fits behind its length byte comes back as read.
    for (QString Settings::*text : {&Settings::TSN, &Settings::UNM, &Settings::TTL, &Settings::Kensakugo,
                                    &Settings::Tikango, &Settings::printset, &Settings::HSS, &Settings::SSF})
        FUZZ_CHECK((first.*text).toUtf8().size() > 255 || second.*text == first.*text);
    const QByteArray again = PrefsCodec::encode(second);
    FUZZ_CHECK(PrefsCodec::encode(readPrefs(again)) == again);
    return 0;
}
