// An old page's AppleDouble companion: any bytes give a fork or a reason,
// the fork gives its "TEXT" resources or a reason, and nothing read lies
// outside what was given. The resources then go through the page text the
// migration writes.

#include "fuzz_check.h"

#include "maintenance/migration.h"
#include "platform/resource_fork.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    QString error;
    const std::optional<QByteArray> fork = ResourceFork::forkOfAppleDouble(input, &error);
    if (!fork) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(fork->size() <= input.size());

    // The input may also be a bare fork.
    for (const QByteArray &candidate : {*fork, input}) {
        const auto texts = ResourceFork::resourcesOfType(candidate, "TEXT", &error);
        if (!texts)
            continue;
        qsizetype total = 0;
        for (const auto &[id, bytes] : *texts) {
            FUZZ_CHECK(id >= -32768 && id <= 32767);
            total += bytes.size();
        }
        FUZZ_CHECK(total <= qsizetype(texts->size()) * candidate.size());

        OldPage page;
        page.readable = true;
        page.hasFork = true;
        page.text = input.left(64);
        auto take = [&texts](int id) {
            const auto it = texts->find(id);
            return it == texts->end() ? QByteArray() : it->second;
        };
        page.weather = take(1001);
        page.mark = take(1002);
        page.title = take(1003);
        const QByteArray bytes = Migration::pageBytes(page, Migration::Options{true, true});
        FUZZ_CHECK(bytes.startsWith("\xE3\x80\x90")); // the weather line's "【"
    }
    return 0;
}
