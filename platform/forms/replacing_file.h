// A file of one of the program's own fixed names ("duxel.dat", "einc.tim"):
// written whole under a temporary name beside it and renamed onto the name on
// commit, as QSaveFile does. Unlike QSaveFile, which writes to the target of a
// symbolic link under the name (and creates it when the link dangles), it
// replaces whatever stands under the name in any spelling, never writing
// through it. A name the user chose is written with QSaveFile.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

namespace duxel::forms {

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& name);
    ~ReplacingFile();  // a file not committed is cancelled
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    // Puts the file in place. False when any write or the rename failed; the
    // old file then stays as it was.
    bool commit();
    // Drops what was written; the old file stays.
    void cancelWriting();

    QString fileName() const { return m_name; }
    QString errorString() const { return m_error; }

private:
    void fail(const QString& why);  // keeps the first reason

    QString m_name;
    std::filesystem::path m_temp;  // empty when nothing is being written
    QFile m_file;
    bool m_failed = false;
    QString m_error;
};

}  // namespace duxel::forms
