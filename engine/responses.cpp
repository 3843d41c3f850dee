#include "responses.h"

#include "console.h"
#include "excitation.h"
#include "extended.h"
#include "fft.h"
#include "number_editing.h"
#include "records.h"
#include "run_errors.h"
#include "sections.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace duxel {
namespace {

using ext::real;
using ext::to_single;
using ext::xcomplex;

// One spectrum line: the frequency's E13.5 field (edited once for the three
// files), then the real and imaginary part in E13.5 fields.
constexpr std::size_t e_field = 13;
void write_spectrum_line(RecordFile& file, const char* f_field, complex value) {
    char line[3 * e_field];
    std::memcpy(line, f_field, e_field);
    put_e13_5(put_e13_5(line + e_field, value.real()), value.imag());
    file.write({line, sizeof line});
}

// "computing the response at frequency 12 of 1024" for the trap report,
// rewritten in place for each frequency: only the numbers are edited.
class frequency_activity {
public:
    explicit frequency_activity(int nh) {
        const auto end = std::to_chars(of_nh_ + 4, of_nh_ + sizeof of_nh_ - 1, nh).ptr;
        *end = '\0';
    }
    const char* at(int i) {
        char* const digits = text_ + sizeof prefix - 1;
        char* const end = std::to_chars(digits, digits + 11, i).ptr;
        std::memcpy(end, of_nh_, sizeof of_nh_);
        return text_;
    }

private:
    static constexpr char prefix[] = "computing the response at frequency ";
    char text_[sizeof prefix - 1 + 11 + 16] = "computing the response at frequency ";
    char of_nh_[16] = " of ";
};

// What a trap in the frequency chain points to: frequencies whose wavelength
// is below the wire radius, or whose wave number w/c0 lies below the single
// range, are the waveform's times' doing; the rest is the case data's.
suspect frequency_suspect(float fc, float omega, long double radius) {
    if (real(omega) < real(constants.c0) * std::numeric_limits<float>::min()) return suspect::low_frequency;
    if (real(fc) * radius > real(constants.c0)) return suspect::high_frequency;
    return suspect::case_data;
}

void keep_real_parts(complex* s, int n) {
    for (int i = 0; i < n; ++i) s[i] = complex(s[i].real(), 0.0f);
}

}  // namespace

void complete_spectrum(complex* s, int n) {
    const int nh = n / 2;
    for (int i = nh + 2; i <= n; ++i) s[i - 1] = std::conj(s[n - i + 1]);
    s[nh] = complex(s[nh - 1].real(), 0.0f);
}

void compute_responses(complex* excitation, int& n, complex* load_current, complex* load_voltage,
                       complex* duxel_current, float& dt) {
    float df = 0;
    define_driving_spectrum(excitation, n, df, dt);
    if (n < 2)
        run_error(
            "the excitation waveform file \"einc.tim\" holds a single sample; "
            "at least two samples are needed to compute a response");
    const int nh = n / 2;

    const std::string title = text_field(case_title, 60);
    RecordFile current_file("curload.FRQ");
    RecordFile voltage_file("voload.FRQ");
    RecordFile duxel_file("cuduxel.FRQ");
    current_file.write("Spectrum of load#2 current " + title);
    voltage_file.write("Spectrum of load#2 voltage " + title);
    // Kept letter for letter, "1t" included: readers of these files match the header as written.
    duxel_file.write("Spectrum of duxel#2 current 1t zo =" + fixed_4_2(observation.zo) + "  " + title);
    console_record(" COMPUTING RESPONSE SPECTRUM ...");

    // The phase reference depends on the angles only: X = L cos(psi) cos(phi) - h sin(psi),
    // an extended term that is never rounded.
    const long double x_ref = real(line.length) * std::cos(real(angles.psi)) * std::cos(real(angles.phi)) -
                              real(line.height) * std::sin(real(angles.psi));

    const float zero = 0.0f, top = line.height, zo = observation.zo, end = line.length;
    // The wire radius in metres (a is in cm), for the wavelength test of frequency_suspect.
    const long double radius = std::fabs(real(line.radius)) / 100;
    frequency_activity activity(nh);
    for (int i = 1; i <= nh; ++i) {
        const char* const at_frequency = activity.at(i);
        set_activity(at_frequency, suspect::frequency_step);
        const float f = to_single(real(i - 1) * df);
        const float fc = i == 1 ? to_single(real(df) / 100) : f;  // never zero
        const float omega = to_single(real(constants.pi) * fc * 2);
        set_activity(at_frequency, frequency_suspect(fc, omega, radius));

        complex v(0, 0), z(loads.r1, 0);
        duxel_section_up(omega, v, z, zero, top);  // duxel #1, load #1 up to the line
        line_section(omega, v, z, zero);           // the line, x = 0 to L
        const complex vs = v, zs = z;
        duxel_section_down(omega, v, z, end, top, zero);  // duxel #2, line down to the earth
        const complex e = excitation[i - 1];
        complex il = to_single(xcomplex(v) / (xcomplex(z) + real(loads.r2)) * xcomplex(e));
        complex vl = to_single(xcomplex(il) * real(loads.r2));

        v = vs, z = zs;
        duxel_section_down(omega, v, z, end, top, zo);  // upper part of duxel #2, down to zo
        complex v2(0, 0), z2(loads.r2, 0);
        duxel_section_up(omega, v2, z2, end, zo);  // lower part of duxel #2, load #2 up to zo
        v = to_single(xcomplex(v) - xcomplex(v2));
        z = to_single(xcomplex(z) + xcomplex(z2));
        complex ir = to_single(xcomplex(v) / xcomplex(z) * xcomplex(e));

        if (i == 1) {  // cleared before the phase reference, which gives them back
            il.imag(0), vl.imag(0), ir.imag(0);
        }
        const long double phase = real(omega) * x_ref / real(constants.c0);
        const ext::sine_cosine sc = ext::sin_cos(phase);
        const complex p = to_single(xcomplex(sc.cos, sc.sin));
        vl = to_single(xcomplex(vl) * xcomplex(p));
        il = to_single(xcomplex(il) * xcomplex(p));
        ir = to_single(xcomplex(ir) * xcomplex(p));
        load_voltage[i - 1] = vl;
        load_current[i - 1] = il;
        duxel_current[i - 1] = ir;  // E(i) has been read for the last time

        char f_field[e_field];
        put_e13_5(f_field, f);
        write_spectrum_line(current_file, f_field, il);
        write_spectrum_line(voltage_file, f_field, vl);
        write_spectrum_line(duxel_file, f_field, ir);
    }
    set_activity(nullptr);
    current_file.close();
    voltage_file.close();
    duxel_file.close();

    complete_spectrum(load_voltage, n);
    complete_spectrum(load_current, n);
    complete_spectrum(duxel_current, n);

    console_record(" PERFORMING FFT FOR CURRENT IN DUXEL ...");
    set_activity("transforming the duxel #2 current back to the time domain", suspect::waveform);
    fft(duxel_current, dt, df, n, -1);
    console_record(" PERFORMING FFT FOR LOAD#2 CURRENT ...");
    set_activity("transforming the load #2 current back to the time domain", suspect::waveform);
    fft(load_current, dt, df, n, -1);
    console_record(" PERFORMING FFT FOR LOAD#2 VOLTAGE ...");
    set_activity("transforming the load #2 voltage back to the time domain", suspect::waveform);
    fft(load_voltage, dt, df, n, -1);
    set_activity(nullptr);

    keep_real_parts(duxel_current, n);
    keep_real_parts(load_current, n);
    keep_real_parts(load_voltage, n);
}

}  // namespace duxel
