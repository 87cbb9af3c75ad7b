#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kavri::test {

// A preferences file whose folder cannot be made: a plain file already takes the folder's name.
// Unlike a read-only folder, this holds for root too.
inline QString unwritableConfigFile(const QTemporaryDir& dir) {
    QFile blocker(dir.filePath(QStringLiteral("kavri")));
    if (blocker.open(QIODevice::WriteOnly))
        blocker.close();
    return dir.filePath(QStringLiteral("kavri/kavri.conf"));
}

} // namespace kavri::test
