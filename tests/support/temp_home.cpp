/*
 * Points HOME at the temporary folder while the object lives, and on destruction restores the
 * earlier value or unsets it.
 */
#include "temp_home.h"

#include <QDir>

TempHome::TempHome()
{
    // Kept apart because qgetenv gives an empty value both for an unset HOME and for an empty one.
    m_hadHome = qEnvironmentVariableIsSet("HOME");
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_dir.path()));
}

TempHome::~TempHome()
{
    if (m_hadHome)
        qputenv("HOME", m_oldHome);
    else
        qunsetenv("HOME");
}

QString TempHome::dataRoot() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Library/Morrowleaf/Main"));
}
