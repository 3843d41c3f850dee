#include "excitation.h"

#include <bit>

#include "console.h"
#include "fft.h"
#include "number_editing.h"
#include "records.h"
#include "run_errors.h"

namespace duxel {
namespace {

constexpr int max_exponent = std::countr_zero(unsigned(capacity));  // 14

struct Samples {
    int count = 0;         // sample lines read, also those beyond the capacity
    float t1 = 0, t2 = 0;  // second-to-last and last time read (s)
};

// Pairs (time, value) until the end of the file; a pair cut short by the end
// of the file is not a sample. Values beyond the capacity are counted only.
Samples read_samples(complex* excitation) {
    RecordReader in("einc.tim");
    in.read_text_field(80);  // the waveform header line, not used
    Samples s;
    float pair[2] = {0, 0};  // a slash leaves an item as the previous pair had it
    while (in.read_reals(pair, true)) {
        s.t1 = s.t2;
        s.t2 = pair[0];
        if (s.count < capacity) excitation[s.count] = complex(pair[1], 0);
        ++s.count;
    }
    return s;
}

// The exponent of the largest power of two not above `count`, with the
// console pause when the count is not one and the stop above the capacity.
int sample_exponent(int count) {
    if (count <= 0)  // no exponent of zero: stop before any record or file
        run_error("the excitation waveform file \"einc.tim\" holds a header line but no sample");
    const int m = std::bit_width(unsigned(count)) - 1;
    if (count != (1 << m)) console_pause("Trouble with m!  Enter to continue...");
    if (m > max_exponent) {
        console_record(free_form_record("MAXIMUM VALUE OF M IS 14.  RUN TERMINATED."));
        console_pause();
        normal_stop();
    }
    return m;
}

void write_excitation_spectrum(const complex* e, int nh, float df) {
    set_activity("forming the frequencies of \"EINC.FRQ\" from the frequency step DF", suspect::frequency_step);
    RecordFile out("EINC.FRQ");
    out.write(free_form_record("Spectrum of excitation field"));
    char line[3 * 13];  // three E13.5 fields
    for (int i = 0; i < nh; ++i) {
        put_e13_5(put_e13_5(put_e13_5(line, float(i) * df), e[i].real()), e[i].imag());
        out.write({line, sizeof line});
    }
    out.close();
}

}  // namespace

void define_driving_spectrum(complex* excitation, int& n, float& df, float& dt) {
    const Samples s = read_samples(excitation);
    n = 1 << sample_exponent(s.count);
    // 1/T would be a division by zero: say so instead of trapping.
    if (s.t2 == 0)
        run_error(
            "the last time in the excitation waveform file \"einc.tim\" is zero; "
            "the frequency step 1/T cannot be formed");
    set_activity("forming the time step DT from the last two times of \"einc.tim\"", suspect::time_step);
    dt = s.t2 - s.t1;
    set_activity("forming the frequency step DF = 1/T from the last time of \"einc.tim\"", suspect::frequency_step);
    df = 1.0f / s.t2;
    console_record(" DEFINING DRIVING SPECTRUM ...");
    set_activity("transforming the excitation waveform", suspect::waveform);
    fft(excitation, dt, df, n, +1);
    write_excitation_spectrum(excitation, n / 2, df);
    set_activity(nullptr);
}

}  // namespace duxel
