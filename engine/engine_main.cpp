#include "engine_main.h"

#include "engine_state.h"
#include "extended.h"
#include "records.h"
#include "responses.h"
#include "run_errors.h"

#include <cmath>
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

void write_time_file(const char* name, const std::string& header, const complex* values, int n, float dt) {
    RecordFile file(name);
    file.write(header);
    for (int i = 1; i <= n; ++i) {
        const float t = to_single(real(i - 1) * dt);  // not a running sum
        file.write(free_form_record(t, values[i - 1].real()));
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
    write_time_file("CURLOAD.TIM", " Time domain load#2 current " + title, array_b, n, dt);
    write_time_file("VOLOAD.TIM", " Time domain load#2 voltage " + title, array_c, n, dt);
    write_time_file("CUDUXEL.TIM", " Time domain duxel#2 current at zo = " + fixed_4_2(observation.zo) + " " + title,
                    array_a, n, dt);
    normal_stop();
}

}  // namespace duxel
