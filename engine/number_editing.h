// The engine's number editing: free-form reals, E13.5 fields and the 4-column
// fixed form, as texts or written into a line being composed in place.
#pragma once

#include <cstddef>
#include <string>

namespace duxel {

// Free-form text of a real (before right-alignment): "1.000000", "-3.250000",
// "8.000000E-01".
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

}  // namespace duxel
