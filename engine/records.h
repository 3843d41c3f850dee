// The engine's records and the files they go to: free-form records, text line
// fields, record files written with CR LF line ends and the reader's files.
// The number fields they are made of are number_editing.h's.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "free_form_reader.h"
#include "number_editing.h"

namespace duxel {

// A text line field: `text` cut or blank-padded to `width` characters.
std::string text_field(std::string_view text, std::size_t width);

// ---- records (without their line end) ----

// Free-form record of one text: a blank, then the text.
std::string free_form_record(std::string_view text);

// Free-form record of reals: a blank, the first real right-aligned in 15
// columns, every further real in 16.
std::string free_form_record(std::span<const float> values);
std::string free_form_record(float a, float b);

// ---- files ----

// A file written record by record; every record ends with CR LF. Opening
// replaces the file under the file-name rule. Output is buffered; a run that
// ends on an error flushes every open RecordFile first. A file that cannot be
// created or written ends the run with a report.
class RecordFile {
public:
    explicit RecordFile(std::string_view name);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void write(std::string_view record);
    void close();

    // Writes out the buffers of every open RecordFile. Async-signal-safe
    // (write(2) only): the floating-point trap and the normal stop use it.
    static void flush_all() noexcept;

private:
    bool flush_buffer() noexcept;

    std::string name_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    RecordFile* prev_ = nullptr;  // the open files, for the flush on error exit
    RecordFile* next_ = nullptr;
};

// A file read by the free-form reader and by text line fields. Lines end at
// LF; a CR before it and a final code 26 are ignored.
class RecordReader {
public:
    // A missing file ends the run with the end-of-file report.
    explicit RecordReader(std::string_view name);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // Reads a text line field of `width` characters from the current line,
    // blank-padded, and skips the rest of the line.
    std::string read_text_field(std::size_t width);

    // Free-form read of items.size() reals. Without an end-of-file exit the
    // end of the file ends the run; with it, returns false and leaves the
    // items not yet read unchanged. Returns true when the read completed
    // (also when a slash ended it early).
    bool read_reals(std::span<float> items, bool eof_exit = false);
    float read_real();

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::string text_;       // whole file
    RecordScanner scanner_;  // current position and line, over text_
};

}  // namespace duxel
