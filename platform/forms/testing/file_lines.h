// The lines of a file as the tests compare them: CR LF or LF ends a line, and
// a missing file reads as the one line "<missing>".
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace duxel::test {

inline QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    QStringList result = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
    return result;
}

}  // namespace duxel::test
