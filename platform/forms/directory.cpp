/*
 * Passes file and directory requests to the platform layer and Qt, turning a false result into a
 * Failure with the run time's number.
 */
#include "directory.h"

#include "failure.h"
#include "file_names.h"

#include <QCoreApplication>
#include <QDir>

namespace duxel::forms {

void copyFile(const QString& from, const QString& to) {
    // Looked up beforehand because copy_file returns false both for a missing source and for a
    // failed copy, which need different failure numbers.
    if (platform::find_existing(from.toStdString()).empty())
        throw Failure(FileNotFound, QStringLiteral("File not found"));
    if (!platform::copy_file(from.toStdString(), to.toStdString()))
        throw Failure(PathFileAccessError, QStringLiteral("Path/File access error"));
}

void deleteFile(const QString& name) {
    if (!platform::delete_file(name.toStdString())) throw Failure(FileNotFound, QStringLiteral("File not found"));
}

void setCurrentDirectory(const QString& directory) {
    if (!QDir::setCurrent(directory)) throw Failure(PathNotFound, QStringLiteral("Path not found"));
}

QString currentDirectory() { return QDir::currentPath(); }

QString programDirectory() { return QCoreApplication::applicationDirPath(); }

}  // namespace duxel::forms
