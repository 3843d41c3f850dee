#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "number_editing.h"
#include "records.h"

using namespace duxel;

namespace {

struct EditCase {
    float value;
    const char* free_form;  // before right-alignment
    const char* e13_5;      // 13 columns
    const char* fixed;      // 4 columns
};

constexpr EditCase worked_examples[] = {
    {0.0f, "0.000000E+00", "   .00000E+00", " .00"},
    {-0.0f, "0.000000E+00", "   .00000E+00", " .00"},
    {1.0e-9f, "1.000000E-09", "   .10000E-08", " .00"},
    {-3.25f, "-3.250000", "  -.32500E+01", "****"},
    {0.8f, "8.000000E-01", "   .80000E+00", " .80"},
    {1.0f, "1.000000", "   .10000E+01", "1.00"},
    {12345.67f, "12345.670000", "   .12346E+05", "****"},
    {15000000.0f, "1.500000E+07", "   .15000E+08", "****"},
    // Switch points of the free form and the carry out of d1.
    {0.9999999f, "9.999999E-01", "   .10000E+01", "1.00"},
    {9999999.0f, "9999999.000000", "   .10000E+08", "****"},
    {10000000.0f, "1.000000E+07", "   .10000E+08", "****"},
    {9.9999995f, "9.999999", "   .10000E+02", "****"},
    {9.99999997e-7f, "1.000000E-06", "   .10000E-05", " .00"},
    {999999995904.0f, "1.000000E+12", "   .10000E+13", "****"},
    {-0.99999994f, "-9.999999E-01", "  -.10000E+01", "****"},
    // zo in the headers.
    {9.99f, "9.990000", "   .99900E+01", "9.99"},
    {10.0f, "10.000000", "   .10000E+02", "****"},
    {0.05f, "5.000000E-02", "   .50000E-01", " .05"},
    {9.995f, "9.995000", "   .99950E+01", "9.99"},  // the float lies below 9.995
    {9.9950005f, "9.995001", "   .99950E+01", "****"},
    {-0.5f, "-5.000000E-01", "  -.50000E+00", "-.50"},
    {-0.994f, "-9.940000E-01", "  -.99400E+00", "-.99"},
    {-0.995f, "-9.950000E-01", "  -.99500E+00", "****"},
    {-0.004f, "-4.000000E-03", "  -.40000E-02", " .00"},     // rounds to zero: no sign
    {0.125f, "1.250000E-01", "   .12500E+00", " .13"},       // half up, not to even
    {0.005f, "5.000000E-03", "   .50000E-02", " .00"},       // 0.004999999888...
    {0.00500001f, "5.000010E-03", "   .50000E-02", " .01"},  // carry out of nothing
    // Range ends of single precision.
    {3.4028235e38f, "3.402823E+38", "   .34028E+39", "****"},
    {1.4e-45f, "1.401298E-45", "   .14013E-44", " .00"},
};

TEST(number_editing, reproduces_worked_examples_and_edge_cases) {
    for (const auto& c : worked_examples) {
        SCOPED_TRACE(c.free_form);
        EXPECT_EQ(free_form_number(c.value), c.free_form);
        EXPECT_EQ(e13_5(c.value), c.e13_5);
        EXPECT_EQ(fixed_4_2(c.value), c.fixed);
    }
}

TEST(number_editing, free_form_records_hold_whole_lines) {
    struct Case {
        std::string record, line;
    };
    const Case cases[] = {
        {free_form_record(0.0f, -3.25f), "    0.000000E+00       -3.250000"},
        {free_form_record(1.0e-9f, 1.0f), "    1.000000E-09        1.000000"},
        {free_form_record(12345.67f, -15000000.0f), "    12345.670000   -1.500000E+07"},
        {free_form_record("Spectrum of excitation field"), " Spectrum of excitation field"},
        {free_form_record(""), " "},
        {free_form_record(std::span<const float>{}), " "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.record, c.line);
    const float three[] = {-9999999.0f, 0.8f, 1.0f};
    EXPECT_EQ(free_form_record(three), " -9999999.000000    8.000000E-01        1.000000");
    EXPECT_EQ(free_form_record(0.0f, -3.25f).size(), 32u);
}

TEST(number_editing, spectrum_line_fields_never_touch) {
    EXPECT_EQ(e13_5(0.0f) + e13_5(1.0f) + e13_5(-3.25f), "   .00000E+00   .10000E+01  -.32500E+01");
    for (float x : {-3.4028235e38f, -1.4e-45f, -9.99999e-10f, -0.999996f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(e13_5(x).substr(0, 2), "  ");
    }
}

TEST(number_editing, text_fields_are_cut_or_padded) {
    EXPECT_EQ(text_field("(Single calculation)", 60), "(Single calculation)" + std::string(40, ' '));
    EXPECT_EQ(text_field(std::string(70, 'x'), 60), std::string(60, 'x'));
    EXPECT_EQ(text_field("", 60), std::string(60, ' '));
    EXPECT_EQ(text_field("abc ", 2), "ab");
}

// Value of an edited text, read back in double.
double value_of(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Any finite float: the free-form text has at most 15 characters and is the
// value to within half a unit of its seventh significant digit; the E13.5
// field is 13 columns wide and within half a unit of its fifth digit.
TEST(number_editing, texts_fit_their_fields_and_round_to_kept_digits) {
    std::mt19937 random(2024);
    for (int i = 0; i < 200000; ++i) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(x) || x == 0.0f) continue;
        const double exact = x;
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(exact))));  // of digit 1
        const std::string free = free_form_number(x);
        const std::string e = e13_5(x);
        ASSERT_LE(free.size(), 15u) << free;
        ASSERT_EQ(e.size(), 13u) << e;
        ASSERT_EQ(e.substr(0, 2), "  ") << e;
        const std::string field = e.substr(e.find_first_not_of(' '));
        const std::size_t point = field.find('.');
        const std::string e_as_number = field.substr(0, point) + "0" + field.substr(point);
        // The decimal digits are taken to 16 places first; allow for that step.
        ASSERT_LE(std::fabs(value_of(free) - exact), (0.5e-6 + 1e-15) * unit * 1.0000001) << free << " for " << exact;
        ASSERT_LE(std::fabs(value_of(e_as_number) - exact), (0.5e-4 + 1e-15) * unit * 1.0000001)
            << e << " for " << exact;
        ASSERT_EQ(std::signbit(value_of(free)), std::signbit(x)) << free;
    }
}

}  // namespace
