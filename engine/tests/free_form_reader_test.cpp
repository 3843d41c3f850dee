#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "free_form_reader.h"

using namespace duxel;

namespace {

// Reads one real from a line of text, as the case data file's values are read.
float read_one(std::string_view text) {
    RecordScanner scanner(text);
    float value = -999;
    const read_outcome out = scanner.read_reals({&value, 1});
    EXPECT_EQ(out.status, read_status::done) << out.text << " " << out.why;
    return value;
}

TEST(free_form_reader, reads_value_forms) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {" 5                  ! L  Line Length (in m)", 5.f},
        {" .8", 0.8f},
        {"-.5", -0.5f},
        {"+5", 5.f},
        {"5.", 5.f},
        {"1E-05", 0.00001f},
        {"1e-5", 0.00001f},
        {"1.5D+02", 150.f},
        {"1.5d2", 150.f},
        {"2.5-3", 0.0025f},
        {"2.5+3", 2500.f},
        {"5,0", 5.f},
        {"\t\t7\t! tabbed", 7.f},
        {"1.25 !comment", 1.25f},
        {"-0", -0.f},
        {"1e-50", 0.f},  // below the single-precision range: underflow gives zero
        {"-1e-50", -0.f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"0.000000000000000000000000000000000000000000000000000000001e60", 1000.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const float v = read_one(c.text);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(std::signbit(v), std::signbit(c.value));
    }
}

// The text is rounded once, to nearest float, never through double.
TEST(free_form_reader, rounds_text_correctly_to_single_precision) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"16777217", 16777216.f},                     // tie, to even
        {"16777219", 16777220.f},                     // tie, to even
        {"1.000000059604644775390625", 1.f},          // exactly halfway: to even
        {"1.000000059604644775390626", 1.00000012f},  // just above halfway
        {"1.00000005960464478", 1.00000012f},         // through double: a tie, then 1
        {"0.1", 0.1f},
        {"3.40282356e38", std::numeric_limits<float>::max()},  // just below the halfway to 2^128
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_one(c.text), c.value);
    }
}

TEST(free_form_reader, reports_texts_it_cannot_use) {
    struct Case {
        const char* line;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"1.25! L  Line Length (in m)", "1.25!", "is not a number"},
        {"                    ! L  Line Length (in m)", "!", "is not a number"},
        {"1.2.3", "1.2.3", "is not a number"},
        {"12a", "12a", "is not a number"},
        {"1E", "1E", "is not a number"},
        {"1E+", "1E+", "is not a number"},
        {"1-", "1-", "is not a number"},
        {".", ".", "is not a number"},
        {"-", "-", "is not a number"},
        {"+.E3", "+.E3", "is not a number"},
        {"inf", "inf", "is not a number"},
        {"nan", "nan", "is not a number"},
        {"0x10", "0x10", "is not a number"},
        {"1e39", "1e39", "is outside the single-precision range"},
        {"-3.4028236e38", "-3.4028236e38", "is outside the single-precision range"},
        {"1e99999999999999999999", "1e99999999999999999999", "is outside the single-precision range"},
        {",5", ",", "stands where a value is missing (two commas)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("\n") + c.line + "\r\n";
        RecordScanner scanner(text);
        float value = 42;
        const read_outcome out = scanner.read_reals({&value, 1});
        EXPECT_EQ(out.status, read_status::bad_value);
        EXPECT_EQ(out.text, c.text);
        EXPECT_STREQ(out.why, c.why);
        EXPECT_EQ(out.line, 2);
        EXPECT_EQ(value, 42);
    }
}

TEST(free_form_reader, separates_values_and_lines) {
    struct Case {
        const char* text;
        std::vector<float> first, second;  // two reads of two items
    };
    const Case cases[] = {
        {"1 2\n3 4\n", {1, 2}, {3, 4}},
        {"1 2 99\n3 4 99\n", {1, 2}, {3, 4}},        // the rest of a line is skipped
        {"1\n\n   \n2 3 4\n5 6\n", {1, 2}, {5, 6}},  // a pair may span lines; blank lines pass
        {"1 , 2,3\n4,\n5\n", {1, 2}, {4, 5}},        // one comma is part of the separator
        {"1\t,\t2\r\n3 4\r\n", {1, 2}, {3, 4}},
        {"1/2\n3 4\n", {1, 0}, {3, 4}},  // a slash ends the read
        {"1, /\n3 4\n", {1, 0}, {3, 4}},
        {"/ 7\n3 4\n", {0, 0}, {3, 4}},
        {"1 2\r\n3\r4\n5 6\n", {1, 2}, {0, 0}},  // a lone CR is no line end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordScanner scanner(c.text);
        float a[2] = {0, 0}, b[2] = {0, 0};
        EXPECT_EQ(scanner.read_reals(a).status, read_status::done);
        scanner.read_reals(b);
        EXPECT_EQ(std::vector<float>(a, a + 2), c.first);
        EXPECT_EQ(std::vector<float>(b, b + 2), c.second);
    }
}

TEST(free_form_reader, meets_the_end_of_the_file) {
    struct Case {
        const char* text;
        int reads_done;  // reads of two items that complete
        float last[2];   // the items of the read that meets the end
        long lines;      // lines of the file, as reported
    };
    const Case cases[] = {
        {"", 0, {-1, -1}, 0},
        {"1 2\n", 1, {-1, -1}, 1},
        {"1 2\r\n3\r\n", 1, {3, -1}, 2},  // after the first value of a pair
        {"1 2\n3 4", 2, {-1, -1}, 2},     // last line without a line end
        {"1 2\r\n\x1a", 1, {-1, -1}, 1},  // a final code 26 is no data
        {"1 2\r\n \n\t\n", 1, {-1, -1}, 3},
        {"1 2\r", 1, {-1, -1}, 1},  // a CR at the very end ends the line
        {"1 2\n\r", 1, {-1, -1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordScanner scanner(c.text);
        float items[2];
        for (int i = 0; i < c.reads_done; ++i) ASSERT_EQ(scanner.read_reals(items).status, read_status::done);
        items[0] = items[1] = -1;
        const read_outcome out = scanner.read_reals(items);
        EXPECT_EQ(out.status, read_status::end_of_file);
        EXPECT_EQ(items[0], c.last[0]);
        EXPECT_EQ(items[1], c.last[1]);
        EXPECT_EQ(out.line, c.lines);
    }
    RecordScanner mark("1 2\n\x1a\n");  // a code 26 that is not last is data
    float items[2];
    mark.read_reals(items);
    EXPECT_EQ(mark.read_reals(items).text, "\x1a");
}

TEST(free_form_reader, reads_text_line_fields) {
    const std::string title70(70, 't');
    const std::string text = "(Single calculation)\r\n" + title70 + "\n\n" + "last line\x1a";
    RecordScanner scanner(text);
    std::string field;
    const std::string expected[] = {"(Single calculation)" + std::string(40, ' '), std::string(60, 't'),
                                    std::string(60, ' '), "last line" + std::string(51, ' ')};
    for (const auto& e : expected) {
        ASSERT_EQ(scanner.read_text_field(60, field).status, read_status::done);
        EXPECT_EQ(field, e);
    }
    const read_outcome out = scanner.read_text_field(60, field);
    EXPECT_EQ(out.status, read_status::end_of_file);
    EXPECT_EQ(out.line, 4);
}

TEST(free_form_reader, case_data_file_reads_title_then_one_value_a_line) {
    const std::string file =
        "Test case\r\n"
        "100                 ! L  Line Length (in m)\r\n"
        "10                  ! H  Line Height (in m)\r\n"
        " 5                  ! Zo Observation Point Location (in m)\r\n"
        ".8                  ! A  Line Radius (in cm)\r\n";
    RecordScanner scanner(file);
    std::string title;
    scanner.read_text_field(60, title);
    EXPECT_EQ(title, "Test case" + std::string(51, ' '));
    float values[4];
    for (float& v : values) ASSERT_EQ(scanner.read_reals({&v, 1}).status, read_status::done);
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{100, 10, 5, 0.8f}));
}

}  // namespace
