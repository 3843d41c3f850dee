#include "free_form_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace duxel {
namespace {

constexpr char end_of_file_mark = 26;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The characters at which a value's text may end: blanks, comma, slash and
// those of a line end (a CR only when an LF or the end of the file follows).
constexpr std::array<bool, 256> value_stops = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {' ', '\t', ',', '/', '\n', '\r'}) stops[c] = true;
    return stops;
}();

// A real's text taken apart: sign, mantissa digits around the point, exponent.
struct RealText {
    std::string_view sign, integer, fraction, exponent_sign, exponent;
};

// sign? digits ('.' digits?)? | sign? '.' digits; then an exponent
// [EeDd] sign? digits, or sign digits (2.5-3 is 2.5E-3). All of `text` is used.
bool split_real(std::string_view text, RealText& r) {
    std::size_t i = 0;
    auto take = [&](auto accept) {
        const std::size_t from = i;
        while (i < text.size() && accept(text[i])) ++i;
        return text.substr(from, i - from);
    };
    if (i < text.size() && is_sign(text[i])) r.sign = text.substr(i++, 1);
    r.integer = take(is_digit);
    if (i < text.size() && text[i] == '.') {
        ++i;
        r.fraction = take(is_digit);
    }
    if (r.integer.empty() && r.fraction.empty()) return false;
    if (i == text.size()) return true;
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (!is_sign(c)) return false;
    if (i < text.size() && is_sign(text[i])) r.exponent_sign = text.substr(i++, 1);
    r.exponent = take(is_digit);
    return !r.exponent.empty() && i == text.size();
}

// Decimal exponent of the leading digit: >= 0 means the magnitude is 1 or more.
long leading_exponent(const RealText& r, long exponent) {
    std::size_t lead = r.integer.find_first_not_of('0');
    if (lead != std::string_view::npos) return exponent + static_cast<long>(r.integer.size() - lead) - 1;
    lead = r.fraction.find_first_not_of('0');
    return exponent - static_cast<long>(lead) - 1;
}

}  // namespace

bool parse_real(std::string_view text, float& value, const char*& why) {
    RealText r;
    if (!split_real(text, r)) {
        why = "is not a number";
        return false;
    }
    // A text already in from_chars' own form (no "+" sign, an exponent after
    // E or e, if any) is converted as it stands: the same decimal value, so the
    // same correctly rounded float. Anything else takes the plain form below.
    const std::size_t mantissa = text.size() - r.exponent_sign.size() - r.exponent.size();
    const bool own_form = r.sign != "+" && r.exponent.size() <= 8 &&
                          (r.exponent.empty() || text[mantissa - 1] == 'E' || text[mantissa - 1] == 'e');
    if (own_form) {
        float v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc{} && end == text.data() + text.size() && std::isfinite(v)) {
            value = v;
            return true;
        }
    }
    // Saturate: an exponent of a million digits means the same as one of nine.
    long exponent = 0;
    for (char c : r.exponent) exponent = std::min(exponent * 10 + (c - '0'), 100000000L);
    if (r.exponent_sign == "-") exponent = -exponent;

    // from_chars wants the plain form: the mantissa, then "e" and the exponent;
    // put together on the stack unless the text is very long.
    char local[96];
    std::string heap;
    const std::size_t size = r.integer.size() + r.fraction.size() + 16;
    char* const plain = size <= sizeof local ? local : (heap.resize(size), heap.data());
    char* out = plain;
    auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
    if (r.sign == "-") put("-");
    put(r.integer.empty() ? "0" : r.integer);
    put(".");
    put(r.fraction);
    put("e");
    out = std::to_chars(out, plain + size, exponent).ptr;  // at most 10 characters
    float v = 0;
    const auto [end, ec] = std::from_chars(plain, out, v);
    if (ec == std::errc::result_out_of_range) {
        if (leading_exponent(r, exponent) >= 0) {
            why = "is outside the single-precision range";
            return false;
        }
        v = r.sign == "-" ? -0.0f : 0.0f;  // underflow is masked: the value is zero
    } else if (ec != std::errc{} || end != out || !std::isfinite(v)) {
        why = "is not a number";
        return false;
    }
    value = v;
    return true;
}

RecordScanner::RecordScanner(std::string_view text) : text_(text) {
    if (!text_.empty() && text_.back() == end_of_file_mark) text_.remove_suffix(1);
}

bool RecordScanner::at_line_end() const {
    if (at_end()) return false;
    if (text_[pos_] == '\n') return true;
    return text_[pos_] == '\r' && (pos_ + 1 == text_.size() || text_[pos_ + 1] == '\n');
}

void RecordScanner::pass_line_end() {
    if (text_[pos_] == '\r') ++pos_;
    if (!at_end()) ++pos_;  // the LF
    ++line_;
}

void RecordScanner::skip_rest_of_line() {
    while (!at_end() && !at_line_end()) ++pos_;
    if (!at_end()) pass_line_end();
}

void RecordScanner::skip_blanks_and_line_ends() {
    while (!at_end()) {
        if (is_blank(text_[pos_])) ++pos_;
        else if (at_line_end()) pass_line_end();
        else return;
    }
}

read_outcome RecordScanner::end_of_file() const {
    read_outcome out;
    out.status = read_status::end_of_file;
    // The line counter stands on the line after the last line end: an LF, or
    // a CR at the very end (a file of CR-only line ends is one line).
    const bool ends_a_line = !text_.empty() && (text_.back() == '\n' || text_.back() == '\r');
    out.line = text_.empty() ? 0 : (ends_a_line ? line_ - 1 : line_);
    return out;
}

read_outcome RecordScanner::read_reals(std::span<float> items) {
    bool after_value = false;  // one comma may follow a value as part of its separator
    for (std::size_t item = 0; item < items.size(); ++item) {
        skip_blanks_and_line_ends();
        if (after_value && !at_end() && text_[pos_] == ',') {
            ++pos_;
            skip_blanks_and_line_ends();
        }
        if (at_end()) return end_of_file();
        if (text_[pos_] == '/') break;  // ends the read; later items keep their values
        const std::size_t from = pos_;
        for (;;) {
            while (!at_end() && !value_stops[static_cast<unsigned char>(text_[pos_])]) ++pos_;
            if (at_end() || text_[pos_] != '\r' || at_line_end()) break;
            ++pos_;  // a CR within the line belongs to the value
        }
        read_outcome out;
        out.text = text_.substr(from, pos_ - from);
        out.line = line_;
        if (out.text.empty()) {  // a comma where a value should stand
            out.text = text_.substr(from, 1);
            out.status = read_status::bad_value;
            out.why = "stands where a value is missing (two commas)";
            return out;
        }
        if (!parse_real(out.text, items[item], out.why)) {
            out.status = read_status::bad_value;
            return out;
        }
        after_value = true;
    }
    skip_rest_of_line();
    return {};
}

read_outcome RecordScanner::read_text_field(std::size_t width, std::string& field) {
    if (at_end()) return end_of_file();
    const std::size_t from = pos_;
    while (!at_end() && !at_line_end()) ++pos_;
    field.assign(text_.substr(from, std::min(width, pos_ - from)));
    field.resize(width, ' ');
    if (!at_end()) pass_line_end();
    return {};
}

}  // namespace duxel
