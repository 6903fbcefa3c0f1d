// "PassW": any content of the file is checked against a password without a
// crash, a hang or a huge allocation, and opens nothing. The file goes
// through the real reader, which takes a folder.

#include "fuzz_check.h"

#include "maintenance/pass_file.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    {
        QFile file(PassFile::path(folder.path()));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(fuzzBytes(data, size)) == static_cast<qint64>(size));
    }
    // The seeds hold the hash of another password; no mutation of them
    // can be a hash of this one. The form alone and the check of a typed
    // password must agree on whether the file is damaged.
    const PassFile::StoredPassword form = PassFile::checkStoredPassword(folder.path());
    const PassFile::StoredPassword typed = PassFile::verifyStoredPassword(folder.path(), u"fuzz"_s);
    FUZZ_CHECK(form == PassFile::StoredPassword::Accepted || form == PassFile::StoredPassword::Damaged);
    FUZZ_CHECK(typed != PassFile::StoredPassword::Accepted && typed != PassFile::StoredPassword::Missing);
    FUZZ_CHECK((typed == PassFile::StoredPassword::Damaged) == (form == PassFile::StoredPassword::Damaged));
    FUZZ_CHECK(!PassFile::verify(folder.path(), u"fuzz"_s));
    return 0;
}
