// The free-form reader and the text line fields, on a file's text held in
// memory. They tell what went wrong instead of ending the run, so any bytes
// can be tested and fuzzed; RecordReader turns a failure into the run's report.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace duxel {

enum class read_status { done, end_of_file, bad_value };

struct read_outcome {
    read_status status = read_status::done;
    long line = 0;          // bad_value: the value's line; end_of_file: lines in the file
    std::string_view text;  // bad_value: the value text, a view into the scanned text
    const char* why = "";   // bad_value: what is wrong with the text
};

// Converts one value text to single precision, correctly rounded. False, with
// `why` set, when the text is not a real throughout or its magnitude lies above
// the single-precision range; a value too small for it becomes zero.
bool parse_real(std::string_view text, float& value, const char*& why);

// A reading position in a file's text. Lines end at LF; a CR before the LF
// (or at the very end) belongs to the line end; a final code 26 is no data.
class RecordScanner {
public:
    explicit RecordScanner(std::string_view text);

    // Free-form read of items.size() reals (see RecordReader::read_reals).
    // At the end of the file the items read so far keep their new values.
    read_outcome read_reals(std::span<float> items);

    // The current line cut or blank-padded to `width`; skips the rest of it.
    read_outcome read_text_field(std::size_t width, std::string& field);

    std::size_t position() const { return pos_; }
    long line() const { return line_; }

private:
    bool at_end() const { return pos_ >= text_.size(); }
    bool at_line_end() const;
    void pass_line_end();
    void skip_rest_of_line();
    void skip_blanks_and_line_ends();
    read_outcome end_of_file() const;

    std::string_view text_;
    std::size_t pos_ = 0;
    long line_ = 1;
};

}  // namespace duxel
