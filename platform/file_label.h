#pragma once

#include <QByteArray>
#include <QString>

// The colour label of a file (0…7), which carries a page's check mark. It
// lives in an extended attribute in the user namespace. Every call works on
// the entry itself and never follows a symbolic link: a link named like a
// page carries no mark and cannot be given one.

// The attribute that holds the label: one ASCII digit "0"…"7".
inline QByteArray fileLabelAttribute()
{
    return QByteArrayLiteral("user.morrowleaf.label");
}

// The label of the file, 0…7; 0 for an empty path, a missing file, a file
// that never had a label, a file system without extended attributes or a
// stored value that is not a single digit 0…7.
int GetFileLabel(const QString &path);

// Sets the label. Returns 0 on success, else the errno of the failure (for
// example ENOTSUP where the file system refuses extended attributes, ENOENT
// for a missing file, EPERM for a symbolic link). An empty path, or a label
// outside 0…7, changes nothing and returns 0. Label 0 removes the attribute.
// A file with other names (hard links) is never labelled in place, which
// would label the file under every name: it is written afresh, byte for
// byte, through the atomic writer with the new label.
int SetFileLabel(const QString &path, int label);

// The same for a file the caller holds open.
int fileLabelOf(int fd);
int setFileLabelOf(int fd, int label);
