// The child of the crash test: saves pages (which carry their marks over),
// the preferences and the holiday rules in an endless loop until it is
// killed. Every content it writes can be checked whole on its own.
#include "app/prefs_file.h"
#include "diary/page_store.h"
#include "holidays/holiday_rules_file.h"

#include <QString>

#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    long long generation = std::atoll(argv[2]);
    const QString data = root + u"/Data"_s;
    PageStore store(root + u"/Diary"_s, data);
    Settings settings;
    PrefsCodec::setNoFileDefaults(settings, {u"Font"_s, {}});
    HolidayRules rules;
    // Tells the test the saving starts now, so its kill lands in the loop
    // however slowly this process started.
    const int ready = std::atoi(argv[3]);
    [[maybe_unused]] const ssize_t told = ::write(ready, "r", 1);
    ::close(ready);
    for (;; ++generation) {
        const Date day = Date::fromYmd(2024, 3, 1).addDays(int(generation % 4));
        const QString body = u"gen="_s + QString::number(generation) + u";"_s +
                             QString(int(generation % 3000), u'x') + u";end="_s + QString::number(generation);
        if (!store.write(day, body).ok)
            return 3;
        if (generation % 3 == 0) {
            settings.TTL = u"t"_s + QString::number(generation);
            if (!PrefsFile::write(data + u"/Mrwlf Prefs"_s, settings))
                return 4;
        }
        if (generation % 3 == 1 && !SyukuKaki(rules, data))
            return 5;
    }
}
