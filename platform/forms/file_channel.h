// The single file channel (file number 1): one open file at a time, read as
// lines or numbers, or written as lines of print items. Names follow the
// file-name rule of the platform layer.
#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>

class QSaveFile;

namespace duxel::forms {
class ReplacingFile;
}

namespace duxel::forms {

using PrintItem = std::variant<QString, double>;

class FileChannel {
public:
    enum Mode { Input, Output };

    FileChannel();
    ~FileChannel();
    FileChannel(const FileChannel&) = delete;
    FileChannel& operator=(const FileChannel&) = delete;

    // What Output does with a symbolic link under the name: a name the user
    // chose is written through it, as an editor does; the program's own fixed
    // names replace it (ReplacingFile).
    enum class Links { WriteThrough, Replace };

    // Fails with FileAlreadyOpen when a file is open, FileNotFound when a file
    // to read is missing, PathFileAccessError when a file cannot be created.
    // Output creates the file or replaces it whole when it is closed.
    void open(const QString& name, Mode mode, Links links = Links::WriteThrough);
    bool isOpen() const { return m_mode.has_value(); }

    // A whole line without its line end; past the end fails (InputPastEnd).
    QString lineInput();
    // One number apart by blanks, commas or line ends, read as text to number.
    double inputNumber();
    // True once the last record and its line end are read (blank lines and a
    // final code 26 after it count as the end).
    bool atEnd() const;

    // One line: the items apart by blanks; a number as its number text and a blank.
    void printLine(std::initializer_list<PrintItem> items);

    // Closes the file; a written file replaces the old one only now.
    void close();
    // Closes without keeping what was written: a file being written keeps its old content.
    void abandon();

private:
    void expectMode(Mode mode) const;
    void openOutput(const QString& name, Links links);
    std::optional<Mode> m_mode;
    QString m_name;
    QByteArray m_text;  // an input file, whole
    qsizetype m_pos = 0;
    std::unique_ptr<QSaveFile> m_output;           // a name the user chose
    std::unique_ptr<ReplacingFile> m_replacement;  // a fixed name
};

// The program's channel, which every window uses and Stop closes.
FileChannel& fileChannel();

}  // namespace duxel::forms
