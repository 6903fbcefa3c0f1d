#pragma once

#include <QString>

// The start-up password file "PassW" in Data. Its presence is the lock. It
// holds a salted Argon2id hash of the password (libsodium's string form),
// never the password itself, and only its owner may read it.
namespace PassFile {

QString path(const QString &dataFolder);
// A file, a link or anything else of that name counts: the lock is on.
bool exists(const QString &dataFolder);
// Hashes the password and puts the hash in place whole through the atomic
// writer, mode 0600. False, with the reason, when it could not be written;
// an earlier file is then left as it was.
bool write(const QString &dataFolder, const QString &password, QString *error = nullptr);

// What the stored file says about a typed password.
enum class StoredPassword {
    Missing,  // no file: the lock is off
    Accepted, // a hash of this program's own kind and cost, of exactly this password
    Rejected, // a hash of ours, of another password
    Damaged,  // anything else: not a hash, a link, a folder, unreadable, or a
              // hash of another algorithm or cost (never verified: a huge
              // cost would hang the start)
};

// The file's form alone, without a password: Missing, Damaged, or Accepted
// for a hash this program would verify.
StoredPassword checkStoredPassword(const QString &dataFolder);
// The one check of a typed password against the file.
StoredPassword verifyStoredPassword(const QString &dataFolder, const QString &password);
// True only for StoredPassword::Accepted.
bool verify(const QString &dataFolder, const QString &password);

// The notice for a damaged password file; the diary does not open.
QString damagedNotice();

// Deletes the file (a link is removed, never followed). True when it is
// gone afterwards.
bool remove(const QString &dataFolder);

} // namespace PassFile
