// The excitation input run as the engine runs it: in a child process whose
// working directory holds a fixture "einc.tim", with the console on a file
// and the pause replies on its standard input.
#include "excitation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fft.h"
#include "run_errors.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using duxel::complex;

struct Sample {
    float t, e;
};

// What one child run left behind.
struct Outcome {
    int status = -1;  // exit status, -1 when killed
    std::string console, errors;
    bool returned = false;  // define_driving_spectrum came back
    int n = 0;
    float dt = 0, df = 0;
    std::vector<complex> spectrum;  // elements 0..n-1
};

class excitation_test : public duxel::testing::ScratchDir {
protected:
    // A waveform file as the driver writes it: header, then "t e" lines.
    void write_waveform(const std::vector<Sample>& samples, const std::string& tail = {}) const {
        std::string text = "Double exponential  " + std::to_string(samples.size()) + "  1E-06\r\n";
        char line[64];
        for (const auto& s : samples) {
            std::snprintf(line, sizeof line, "%.9g %.9g\r\n", s.t, s.e);
            text += line;
        }
        put("einc.tim", text + tail);
    }

    // Runs define_driving_spectrum in a child in the scratch directory, with
    // `replies` on its standard input.
    // Nothing of an earlier run in the same test is left to be found.
    Outcome run(const std::string& replies = {}) const {
        fs::remove("result.bin");
        remove_spectrum_file();
        put("replies.txt", replies);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) child();
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        Outcome r;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.console = get("console.txt");
        r.errors = get("errors.txt");
        std::ifstream result("result.bin", std::ios::binary);
        if (result.read(reinterpret_cast<char*>(&r.n), sizeof r.n)) {
            r.returned = true;
            result.read(reinterpret_cast<char*>(&r.dt), sizeof r.dt);
            result.read(reinterpret_cast<char*>(&r.df), sizeof r.df);
            r.spectrum.resize(std::max(r.n, 0));
            result.read(reinterpret_cast<char*>(r.spectrum.data()), r.spectrum.size() * sizeof(complex));
        }
        return r;
    }

    [[noreturn]] void child() const {
        const int in = open("replies.txt", O_RDONLY);
        const int out = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        duxel::install_floating_point_traps();
        std::vector<complex> a(duxel::capacity);
        int n = 0;
        float df = 0, dt = 0;
        duxel::define_driving_spectrum(a.data(), n, df, dt);
        std::fflush(nullptr);
        std::FILE* f = std::fopen("result.bin", "wb");
        std::fwrite(&n, sizeof n, 1, f);
        std::fwrite(&dt, sizeof dt, 1, f);
        std::fwrite(&df, sizeof df, 1, f);
        std::fwrite(a.data(), sizeof(complex), n, f);
        std::fclose(f);
        _exit(0);
    }

    // "EINC.FRQ" under any spelling of its name.
    fs::path spectrum_file() const {
        for (const auto& e : fs::directory_iterator(dir_))
            if (strcasecmp(e.path().filename().c_str(), "einc.frq") == 0) return e.path();
        return {};
    }
    bool spectrum_file_exists() const { return !spectrum_file().empty(); }
    void remove_spectrum_file() const {
        if (const auto p = spectrum_file(); !p.empty()) fs::remove(p);
    }
};

// count samples at t = tmin + (i-1) * step, a decaying oscillation.
std::vector<Sample> waveform(int count, float tmin = 0, float step = 1e-9f) {
    std::vector<Sample> s(count);
    for (int i = 0; i < count; ++i) s[i] = {tmin + float(i) * step, float(std::exp(-i / 300.0) * std::cos(i / 7.0))};
    return s;
}

// The spectrum the engine must hold: the first n values as (e, 0), forward.
std::vector<complex> expected_spectrum(const std::vector<Sample>& s, int n, float dt, float df) {
    std::vector<complex> x(n);
    for (int i = 0; i < n; ++i) x[i] = {s[i].e, 0};
    duxel::fft(x.data(), dt, df, n, +1);
    return x;
}

int line_count(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

const char* const trouble = "Trouble with m!  Enter to continue...";
const char* const defining = "DEFINING DRIVING SPECTRUM ...";

// Checks a run that went through: n, the steps from the last two times, the
// spectrum of the first n samples, and "EINC.FRQ" with n/2 spectrum lines.
void expect_spectrum(const Outcome& r, const std::vector<Sample>& s, int n) {
    ASSERT_TRUE(r.returned) << r.errors;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.n, n);
    const float t1 = s.size() > 1 ? s[s.size() - 2].t : 0.f, t2 = s.back().t;
    EXPECT_EQ(r.dt, t2 - t1);
    EXPECT_EQ(r.df, 1.0f / t2);
    const auto want = expected_spectrum(s, n, r.dt, r.df);
    EXPECT_EQ(std::memcmp(r.spectrum.data(), want.data(), n * sizeof(complex)), 0);
    EXPECT_NE(r.console.find(defining), std::string::npos) << r.console;
}

TEST_F(excitation_test, powers_of_two_run_without_a_pause) {
    for (int k = 0; k <= 14; ++k) {
        const int n = 1 << k;
        SCOPED_TRACE(n);
        const auto s = waveform(n, 1e-9f);  // starts at 1 ns so that N = 1 has a time
        write_waveform(s);
        const Outcome r = run();
        expect_spectrum(r, s, n);
        EXPECT_EQ(r.console.find(trouble), std::string::npos);
        EXPECT_EQ(line_count(get("EINC.FRQ")), 1 + n / 2);
    }
}

// Counts that are no power of two: the pause, then the first 2^M samples,
// with DT and DF from the last two times of the file.
TEST_F(excitation_test, other_counts_pause_and_use_the_largest_power_of_two) {
    struct Case {
        int count, n;
    };
    for (const Case c : {Case{3, 2}, Case{1000, 512}, Case{16385, 16384}}) {
        SCOPED_TRACE(c.count);
        auto s = waveform(c.count);
        s.back().t += 2.5e-9f;  // a last step unlike the others
        write_waveform(s);
        const Outcome r = run("\n");
        expect_spectrum(r, s, c.n);
        const auto pause = r.console.find(trouble);
        ASSERT_NE(pause, std::string::npos) << r.console;
        EXPECT_LT(pause, r.console.find(defining));
    }
}

// Above the capacity: the record, the standard prompt, the normal stop; a
// count that is no power of two gets its pause first. No result file.
TEST_F(excitation_test, counts_above_capacity_stop_without_results) {
    for (const int count : {32768, 32769}) {
        SCOPED_TRACE(count);
        write_waveform(waveform(count));
        const Outcome r = run("\n\n");
        EXPECT_FALSE(r.returned);
        EXPECT_EQ(r.status, 0);
        const std::string& c = r.console;
        const auto max = c.find("MAXIMUM VALUE OF M IS 14.  RUN TERMINATED.");
        const auto prompt = c.find("Pause - Please enter a blank line (to continue) or a DOS command.");
        const auto stop = c.find("Stop - Program terminated.");
        ASSERT_NE(max, std::string::npos) << c;
        EXPECT_NE(prompt, std::string::npos) << c;
        EXPECT_NE(stop, std::string::npos) << c;
        EXPECT_LT(max, prompt);
        EXPECT_LT(prompt, stop);
        const auto pause = c.find(trouble);
        if (count == 32768) EXPECT_EQ(pause, std::string::npos);
        else EXPECT_LT(pause, max);
        EXPECT_EQ(c.find(defining), std::string::npos);
        EXPECT_FALSE(spectrum_file_exists());
    }
}

TEST_F(excitation_test, a_last_line_with_one_number_is_no_sample) {
    const auto s = waveform(8);
    write_waveform(s, "9E-09\r\n");
    const Outcome r = run();
    expect_spectrum(r, s, 8);
    EXPECT_EQ(r.console.find(trouble), std::string::npos);
}

// A waveform from tmin > 0 is taken as starting at time 0: DF = 1/tmax.
TEST_F(excitation_test, waveform_starting_late_is_taken_from_time_zero) {
    const auto s = waveform(64, 5e-8f, 2e-9f);
    write_waveform(s);
    const Outcome r = run();
    expect_spectrum(r, s, 64);  // DF = 1/tmax, E(1) from the first sample
}

TEST_F(excitation_test, spectrum_file_line_by_line) {
    put("einc.tim", "Pulse 4 1.5\n0 1\n0.5 2\n1.0 0\n1.5 -1\n");
    const Outcome r = run();
    ASSERT_TRUE(r.returned) << r.errors;
    EXPECT_EQ(get("EINC.FRQ"),
              " Spectrum of excitation field\r\n"
              "   .00000E+00   .10000E+01   .00000E+00\r\n"
              "   .66667E+00   .50000E+00  -.15000E+01\r\n");
}

// Each failure ends the run through the error funnel: non-zero status, a
// report on the error output, no console record, no spectrum file.
TEST_F(excitation_test, unusable_waveform_files_end_the_run) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* report;
    };
    const Case cases[] = {
        {"missing file", nullptr, "einc.tim"},
        {"empty file", "", "einc.tim"},
        {"header and no sample", "Pulse 0 0\r\n", "holds a header line but no sample"},
        {"value not a number", "Pulse 2 1E-9\r\n0 1\r\n1E-9 abc\r\n", "abc"},
        {"last time zero", "Pulse 1 0\r\n0 1\r\n", "last time in the excitation waveform file \"einc.tim\" is zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("einc.tim");
        if (c.text) put("einc.tim", c.text);
        const Outcome r = run("\n");
        EXPECT_FALSE(r.returned);
        EXPECT_EQ(r.status, duxel::exit_run_error);
        EXPECT_NE(r.errors.find(c.report), std::string::npos) << r.errors;
        EXPECT_EQ(r.console, "");
        EXPECT_FALSE(spectrum_file_exists());
    }
}

}  // namespace
