// Directory services of the forms run time, under the file-name rule of the
// platform layer (letter case and trailing blanks do not matter).
#pragma once

#include <QString>

namespace duxel::forms {

// Copies `from` to `to`, replacing the target; FileNotFound when `from` is
// missing, PathFileAccessError when the copy fails (the old target stays).
void copyFile(const QString& from, const QString& to);
// Deletes the file; FileNotFound when there is none.
void deleteFile(const QString& name);
// PathNotFound when the directory does not exist.
void setCurrentDirectory(const QString& directory);
QString currentDirectory();
// The directory of the program file, without a trailing separator.
QString programDirectory();

}  // namespace duxel::forms
