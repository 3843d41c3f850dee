// Fuzz target: the free-form reader and the text line fields on any bytes.
// The first byte is the script: two bits a read, cycling over four reads
// (a 60- or 80-character text field, one real, a pair of reals).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "free_form_reader.h"
#include "number_editing.h"

using namespace duxel;

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

// A value that was read is finite, and every editing of it fits its field.
void check_value(float v) {
    require(std::isfinite(v));
    require(free_form_number(v).size() <= 15);
    require(e13_5(v).size() == 13);
    require(fixed_4_2(v).size() == 4);
    float back = 0;
    const char* why = nullptr;
    require(parse_real(free_form_number(v), back, why));  // what the engine writes, it reads
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned script = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    RecordScanner scanner(text);
    std::string field;
    for (int step = 0;; ++step) {
        const std::size_t before = scanner.position();
        float items[2] = {0, 0};
        std::size_t count = 0, width = 0;
        read_outcome out;
        switch ((script >> (2 * (step % 4))) & 3) {
        case 0: out = scanner.read_text_field(width = 60, field); break;
        case 1: out = scanner.read_text_field(width = 80, field); break;
        case 2: out = scanner.read_reals({items, count = 1}); break;
        default: out = scanner.read_reals({items, count = 2}); break;
        }
        require(scanner.position() <= text.size());
        if (out.status == read_status::bad_value) {
            // The bad text lies in the input, on a line that exists, and says why.
            require(!out.text.empty() && out.text.data() >= text.data() &&
                    out.text.data() + out.text.size() <= text.data() + text.size());
            require(out.line >= 1 && out.why && *out.why);
            return 0;
        }
        if (out.status == read_status::end_of_file) {
            require(out.line >= 0 && out.line <= scanner.line());
            return 0;
        }
        require(scanner.position() > before);  // every completed read moves on: no hang
        if (width) require(field.size() == width);
        for (std::size_t i = 0; i < count; ++i) check_value(items[i]);
    }
}
