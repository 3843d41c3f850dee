#include "engine_main.h"

#include "console.h"
#include "engine_state.h"
#include "extended.h"
#include "number_editing.h"
#include "records.h"
#include "responses.h"
#include "run_errors.h"

#include <cmath>
#include <cstring>
#include <string>

namespace duxel {
namespace {

using ext::real;
using ext::to_single;
using ext::xcomplex;

// The engine's three arrays, used in place by the whole run.
complex array_a[capacity];
complex array_b[capacity];
complex array_c[capacity];

void read_case_data_file() {
    RecordReader in("DUXEL.DAT");
    case_title = in.read_text_field(60);
    line.length = in.read_real();
    line.height = in.read_real();
    observation.zo = in.read_real();
    line.radius = in.read_real();
    loads.r1 = in.read_real();
    loads.r2 = in.read_real();
    angles.psi = in.read_real();
    angles.phi = in.read_real();
    angles.alpha = in.read_real();
    earth.sigma = in.read_real();
    earth.eps = in.read_real();
}

// Degrees to radians with the stored pi; the product is not rounded before the division.
float to_radians(float degrees) { return to_single(real(degrees) * constants.pi / 180); }

// The free-form record of one real: " " and the number in 15 columns. A
// number's text has at most 15 characters, so the record is 16 characters, the
// same as the number's 16-column field in a record of several reals.
constexpr std::size_t field = 16;

// The time column of the sample lines, the same in all three files, edited
// once: n fields of 16 characters, back to back.
std::string time_column(int n, float dt) {
    set_activity("forming the sample times (i-1)*DT of the time response files", suspect::time_step);
    std::string times(static_cast<std::size_t>(n) * field, ' ');
    for (int i = 1; i <= n; ++i) {  // not a running sum
        char* out = times.data() + static_cast<std::size_t>(i - 1) * field;
        put_free_form_field(out + 1, to_single(real(i - 1) * dt), field - 1);
    }
    set_activity(nullptr);
    return times;
}

// Each sample line, the free-form record of (t, value), is the two one-real
// records side by side.
void write_time_file(const char* name, const std::string& header, const complex* values, const std::string& times) {
    RecordFile file(name);
    file.write(header);
    char line[2 * field];
    line[field] = ' ';
    for (std::size_t i = 0; i < times.size() / field; ++i) {
        std::memcpy(line, times.data() + i * field, field);
        put_free_form_field(line + field + 1, values[i].real(), field - 1);
        file.write({line, sizeof line});
    }
    file.close();
}

}  // namespace

void set_constants() {
    const long double pi = 4 * std::atan(1.0L);
    constants.pi = to_single(pi);
    constants.mu0 = to_single(pi * 4e-07f);
    constants.eps0 = to_single(1 / (real(constants.pi) * 36) * 1e-09f);
    constants.c0 = to_single(std::sqrt(1 / (real(constants.mu0) * constants.eps0)));
    constants.z0 = to_single(std::sqrt(real(constants.mu0) / constants.eps0));
}

void engine_main() {
    prepare_standard_streams();
    install_floating_point_traps();
    set_constants();

    console_record(free_form_record("Program Duxel - Version 2.1"));
    console_record(free_form_record("Analysis of a transmission line having vertical duxels"));
    console_record(free_form_record("C++ edition by the DUXEL maintainers"));
    console_record(free_form_record(" "));

    read_case_data_file();
    angles.phi = to_radians(angles.phi);
    angles.psi = to_radians(angles.psi);
    angles.alpha = to_radians(angles.alpha);

    int n = 0;
    float dt = 0;
    compute_responses(array_a, n, array_b, array_c, array_a, dt);

    const std::string title = text_field(case_title, 60);
    const std::string times = time_column(n, dt);
    write_time_file("CURLOAD.TIM", " Time domain load#2 current " + title, array_b, times);
    write_time_file("VOLOAD.TIM", " Time domain load#2 voltage " + title, array_c, times);
    write_time_file("CUDUXEL.TIM", " Time domain duxel#2 current at zo = " + fixed_4_2(observation.zo) + " " + title,
                    array_a, times);
    normal_stop();
}

}  // namespace duxel
