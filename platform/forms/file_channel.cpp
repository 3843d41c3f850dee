/*
 * Reads a file from a copy held in memory and writes one through an object that puts the new
 * content in place only on commit. The mode doubles as the open state: open sets it last, close
 * and abandon clear it, and each read or write checks it first. Reads share one position in the
 * text. While output is open, exactly one of the two writers is set, and printLine and close
 * choose by that.
 */
#include "file_channel.h"

#include "failure.h"
#include "file_names.h"
#include "number_text.h"
#include "replacing_file.h"

#include <QFile>
#include <QSaveFile>

namespace duxel::forms {
namespace {

std::string nameText(const QString& name) { return name.toStdString(); }

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

FileChannel::FileChannel() = default;
FileChannel::~FileChannel() { abandon(); }

void FileChannel::open(const QString& name, Mode mode, Links links) {
    if (isOpen()) throw Failure(FileAlreadyOpen, QStringLiteral("File already open"));
    if (platform::trim_trailing_blanks(nameText(name)).empty())
        throw Failure(BadFileName, QStringLiteral("Bad file name"));
    if (mode == Input) {
        const auto path = platform::find_existing(nameText(name));
        QFile file(QString::fromStdString(path.string()));
        // The empty path is tested before the open, and a file that exists but cannot be read is
        // reported as missing too.
        if (path.empty() || !file.open(QIODevice::ReadOnly))
            throw Failure(FileNotFound, QStringLiteral("File not found"));
        m_text = file.readAll();
        m_pos = 0;
    } else {
        openOutput(name, links);
    }
    // Set only after everything that can throw, so a failed open leaves the channel closed and
    // free for another try.
    m_name = name;
    m_mode = mode;
}

void FileChannel::openOutput(const QString& name, Links links) {
    bool opened = false;
    if (links == Links::Replace) {
        m_replacement = std::make_unique<ReplacingFile>(name);
        opened = m_replacement->open();
    } else {
        const auto path = platform::path_for_writing(nameText(name));
        m_output = std::make_unique<QSaveFile>(QString::fromStdString(path.string()));
        opened = m_output->open(QIODevice::WriteOnly);
    }
    if (!opened) {
        // Dropped before the throw, as a leftover replacement would be taken for the writer of the
        // next file.
        m_output.reset();
        m_replacement.reset();
        throw Failure(PathFileAccessError, QStringLiteral("Path/File access error"));
    }
}

void FileChannel::expectMode(Mode mode) const {
    // A closed channel has no mode, which differs from both, so it fails here as well.
    if (m_mode != mode) throw Failure(BadFileName, QStringLiteral("Bad file mode"));
}

QString FileChannel::lineInput() {
    expectMode(Input);
    if (m_pos >= m_text.size()) throw Failure(InputPastEnd, QStringLiteral("Input past end of file"));
    qsizetype end = m_pos;
    while (end < m_text.size() && !isLineEnd(m_text[end])) ++end;
    QString line = QString::fromLatin1(m_text.mid(m_pos, end - m_pos));
    // CR, LF and CR LF each end one line: "a", CR LF, CR LF, "b" reads as "a", an empty line and
    // "b".
    if (end < m_text.size() && m_text[end] == '\r') ++end;
    if (end < m_text.size() && m_text[end] == '\n') ++end;
    m_pos = end;
    return line;
}

double FileChannel::inputNumber() {
    expectMode(Input);
    while (m_pos < m_text.size() && (isBlank(m_text[m_pos]) || isLineEnd(m_text[m_pos]))) ++m_pos;
    if (atEnd()) throw Failure(InputPastEnd, QStringLiteral("Input past end of file"));
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && !isBlank(m_text[m_pos]) && !isLineEnd(m_text[m_pos]) && m_text[m_pos] != ',')
        ++m_pos;
    // The token may be empty: in "1,,2" the second read stops at once on the comma and hands
    // textToNumber an empty text.
    const QString token = QString::fromLatin1(m_text.mid(start, m_pos - start));
    // The separator is used up with the number, a line end included, so the
    // end test is true right after the last record.
    while (m_pos < m_text.size() && isBlank(m_text[m_pos])) ++m_pos;
    // Blanks before a comma belong to the separator, so "1 , 2" gives two numbers and no empty one
    // between them.
    if (m_pos < m_text.size() && m_text[m_pos] == ',') {
        ++m_pos;
    } else {
        if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
    }
    return textToNumber(token);
}

bool FileChannel::atEnd() const {
    expectMode(Input);
    for (qsizetype i = m_pos; i < m_text.size(); ++i) {
        const char c = m_text[i];
        // Code 26 ends the file only as its very last byte; anywhere else it counts as data.
        if (c == 26 && i + 1 == m_text.size()) break;
        if (!isBlank(c) && !isLineEnd(c)) return false;
    }
    return true;
}

void FileChannel::printLine(std::initializer_list<PrintItem> items) {
    expectMode(Output);
    QString line;
    for (const PrintItem& item : items) {
        if (!line.isEmpty()) line += u' ';
        // A number brings its own blank and the next item adds another, so two blanks follow a
        // number inside a line.
        if (const double* x = std::get_if<double>(&item)) line += numberText(*x) + u' ';
        else line += std::get<QString>(item);
    }
    line += QStringLiteral("\r\n");
    // One byte per character, the same Latin-1 in which the reading methods decode.
    const QByteArray bytes = line.toLatin1();
    const bool written = m_replacement ? m_replacement->write(bytes) : m_output->write(bytes) == bytes.size();
    if (!written) throw Failure(PathFileAccessError, QStringLiteral("Path/File access error"));
}

void FileChannel::close() {
    if (m_mode == Output) {
        // A replacement puts itself in place and leaves no other spelling behind.
        const bool committed = m_replacement ? m_replacement->commit() : m_output->commit();
        // Taken while the writer still exists; the removal below needs the path really written,
        // which may be spelled differently from m_name.
        const auto written = m_output ? std::filesystem::path(m_output->fileName().toStdString())
                                      : std::filesystem::path();
        m_output.reset();
        m_replacement.reset();
        // The state is cleared before a failed commit throws, so the channel is closed either way.
        m_mode.reset();
        if (!committed) throw Failure(PathFileAccessError, QStringLiteral("Path/File access error"));
        if (!written.empty()) platform::remove_other_spellings(nameText(m_name), written);
    }
    m_mode.reset();
    m_text.clear();
    m_pos = 0;
}

void FileChannel::abandon() {
    if (m_output) m_output->cancelWriting();
    m_output.reset();
    m_replacement.reset();  // cancels
    m_mode.reset();
    m_text.clear();
    m_pos = 0;
}

FileChannel& fileChannel() {
    // Made at the first call and destroyed at program exit, where the destructor abandons an
    // output still open.
    static FileChannel channel;
    return channel;
}

}  // namespace duxel::forms
