// The engine's record and number editing: free-form records, E13.5 fields,
// the 4-column fixed form, text line fields, and the files they go to.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "free_form_reader.h"

namespace duxel {

// ---- number editing (texts before right-alignment unless said otherwise) ----

// Free-form text of a real: "1.000000", "-3.250000", "8.000000E-01".
std::string free_form_number(float x);

// E13.5 field, right-aligned in 13 columns: "   .10000E+01".
std::string e13_5(float x);

// Fixed form of 4 columns with 2 decimals, right-aligned: " .80", "9.99", "****".
std::string fixed_4_2(float x);

// The same editing into a buffer, for the files' sample lines: each writes
// its text at `out` and returns the end. A free-form number has at most 15
// characters; an E13.5 field is 13.
char* put_free_form_number(char* out, float x);
char* put_e13_5(char* out, float x);

// The free-form number right-aligned in `width` columns (at least 15).
char* put_free_form_field(char* out, float x, std::size_t width);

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

// ---- console ----

// A console: records shown on `out` (a file descriptor), replies read from
// `in`. Every line end it writes is CR LF, the line end of the pause and stop
// texts, so all console lines end alike. The engine's console is
// engine_console(); tests make their own.
class Console {
public:
    // `in` may be nullptr for standard input (so the engine's console needs no
    // run-time initialisation, and the error report can reach it any time).
    constexpr Console(int out, std::FILE* in) : out_(out), in_(in) {}

    // See console_record and console_pause below.
    void record(std::string_view record);
    void pause(std::string_view text = {});

    // Writes the held-back line end, if there is one (async-signal-safe).
    void end_line() noexcept;

private:
    void put(std::string_view text) noexcept;

    int out_;
    std::FILE* in_;
    bool line_end_held_ = false;
};

// Standard output and standard input.
Console& engine_console();

// Writes a console record: its first character is carriage control (a blank
// starts a new line), and its own line end is held back until the next one.
void console_record(std::string_view record);

// Console pause: the text, or the standard prompt when `text` is empty; reads
// one reply line and runs it through /bin/sh when two or more characters
// remain after trailing blanks and tabs are stripped.
void console_pause(std::string_view text = {});

// Normal stop: the held-back line end, "Stop - Program terminated." and CR LF
// on the console; every open RecordFile is written out; exit status 0.
[[noreturn]] void normal_stop();

}  // namespace duxel
