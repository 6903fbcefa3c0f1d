#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/xattr.h>

// Fills a file's extended-attribute space with fillers, as a full disk
// leaves it, so that a check mark can no longer be added. File systems with
// room for any number of attributes stay able to take it: callers check
// that the mark really fails and skip otherwise.
inline void fillAttributeSpace(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    int n = 0;
    for (int size : {3900, 1000, 200, 50, 10, 1}) {
        const QByteArray filler(size, 'x');
        for (int i = 0; i < 64; ++i, ++n) {
            const QByteArray name = "user.f" + QByteArray::number(n);
            if (::lsetxattr(native.constData(), name.constData(), filler.constData(), size_t(filler.size()),
                            0) != 0)
                break;
        }
    }
}
