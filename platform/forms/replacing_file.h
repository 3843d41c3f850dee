// A file of one of the program's own fixed names ("duxel.dat", "einc.tim"):
// written whole beside it and put in place on commit, as QSaveFile does. The
// file has no name until then where the file system allows, so a program
// killed while writing leaves nothing behind. Unlike QSaveFile, which writes to
// the target of a symbolic link under the name (and creates it when the link
// dangles), it replaces whatever stands under the name in any spelling, never
// writing through it. A name the user chose is written with QSaveFile.
#pragma once

#include "file_names.h"

#include <QByteArray>
#include <QString>

namespace duxel::forms {

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& name);
    ~ReplacingFile();  // a file not committed is cancelled
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    // False once a write has failed; later writes are dropped.
    bool write(const QByteArray& bytes);
    // Puts the file in place. False when any write or putting it in place
    // failed; the old file then stays as it was.
    bool commit();
    // Drops what was written; the old file stays.
    void cancelWriting();

    QString fileName() const { return m_name; }
    // The system's reason for the first failure ("No space left on device").
    QString errorString() const { return m_error; }

private:
    bool flush();
    void fail(int error);  // keeps the first reason

    QString m_name;
    platform::TemporaryFile m_temp;  // fd -1 when nothing is being written
    QByteArray m_buffer;             // written in large pieces, not line by line
    bool m_failed = false;
    QString m_error;
};

}  // namespace duxel::forms
