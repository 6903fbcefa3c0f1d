#include "maintenance/pass_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace PassFile {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A hash string is short; anything much longer is not ours.
constexpr qint64 kMaxFileSize = 4096;

} // namespace

QString path(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(u"PassW"_s);
}

bool exists(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return false;
    const QFileInfo info(path(dataFolder));
    return info.exists() || info.isSymLink();
}

bool write(const QString &dataFolder, const QString &password, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (dataFolder.isEmpty())
        return fail(u"データフォルダがありません。"_s);
    if (!sodiumReady())
        return fail(u"暗号ライブラリを初期化できません。"_s);
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return fail(u"パスワードを処理できません。"_s);

    const QString file = path(dataFolder);
    // The save would write through a link to wherever it points.
    if (QFileInfo(file).isSymLink())
        return fail(u"PassW がリンクになっています。"_s);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes(hash);
    if (out.write(bytes) != bytes.size())
        return fail(out.errorString());
    if (!out.commit())
        return fail(out.errorString());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool verify(const QString &dataFolder, const QString &password)
{
    if (dataFolder.isEmpty() || !sodiumReady())
        return false;
    const QString file = path(dataFolder);
    if (QFileInfo(file).isSymLink())
        return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxFileSize)
        return false;
    // The verifier wants a terminated string.
    const QByteArray stored = in.readAll().trimmed();
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

bool remove(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return false;
    const QString file = path(dataFolder);
    QFile::remove(file);
    return !exists(dataFolder);
}

} // namespace PassFile
