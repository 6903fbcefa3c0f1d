#pragma once

#include <QString>

// The start-up password file "PassW" in Data. Its presence is the lock. It
// holds a salted Argon2id hash of the password (libsodium's string form),
// never the password itself, and only its owner may read it.
namespace PassFile {

QString path(const QString &dataFolder);
// A file, a link or anything else of that name counts: the lock is on.
bool exists(const QString &dataFolder);
// Hashes the password and puts the hash in place whole (a temporary file,
// renamed), mode 0600. False, with the reason, when it could not be
// written; an earlier file is then left as it was.
bool write(const QString &dataFolder, const QString &password, QString *error = nullptr);
// True when the file holds a hash of exactly this password.
bool verify(const QString &dataFolder, const QString &password);
// Deletes the file (a link is removed, never followed). True when it is
// gone afterwards.
bool remove(const QString &dataFolder);

} // namespace PassFile
