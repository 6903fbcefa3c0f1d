// "FNBK Prefs", the predecessor's preferences: any bytes read without a
// crash, and the settings taken from them survive our own file.

#include "fuzz_check.h"

#include "app/prefs_codec.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

const PrefsEnvironment kEnv{u"Noto Sans CJK JP"_s, HsvColor{0.5, 0.5, 0.5}};

template <class Read>
Settings readWith(const QByteArray &bytes, Read read)
{
    Settings settings;
    PrefsCodec::setNoFileDefaults(settings, kEnv);
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    read(in, settings, kEnv);
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Settings old = readWith(fuzzBytes(data, size), PrefsCodec::readPredecessor);
    const QByteArray written = PrefsCodec::encode(old);
    const Settings ours = readWith(written, PrefsCodec::read);
    const QByteArray again = PrefsCodec::encode(ours);
    FUZZ_CHECK(PrefsCodec::encode(readWith(again, PrefsCodec::read)) == again);
    return 0;
}
