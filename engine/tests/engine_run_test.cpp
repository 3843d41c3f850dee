// The duxel program run as a process on the fixtures of data/ (see data/README.md):
// its console transcript, its seven files, the physics a person can check, and
// the failures that end a run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct run_result {
    int status = -1;
    std::string out, err;
};

using lines = std::vector<std::string>;

const std::string banner =
    "Program Duxel - Version 2.1\r\n"
    "Analysis of a transmission line having vertical duxels\r\n"
    "C++ edition by the DUXEL maintainers\r\n"
    " \r\n";
const std::string transcript = banner +
                               "DEFINING DRIVING SPECTRUM ...\r\n"
                               "COMPUTING RESPONSE SPECTRUM ...\r\n"
                               "PERFORMING FFT FOR CURRENT IN DUXEL ...\r\n"
                               "PERFORMING FFT FOR LOAD#2 CURRENT ...\r\n"
                               "PERFORMING FFT FOR LOAD#2 VOLTAGE ...\r\n"
                               "Stop - Program terminated.\r\n";

const char* const spectrum_files[] = {"curload.FRQ", "voload.FRQ", "cuduxel.FRQ"};
const char* const time_files[] = {"CURLOAD.TIM", "VOLOAD.TIM", "CUDUXEL.TIM"};

// The engine runs in run/ of the scratch directory; its console goes to out.txt and err.txt beside it.
class engine_run : public duxel::testing::ScratchDir {
protected:
    run_result run(const std::string& case_file, const std::string& waveform_file) {
        fs::create_directory("run");
        fs::copy_file(fs::path(DUXEL_TEST_DATA) / case_file, "run/duxel.dat");
        fs::copy_file(fs::path(DUXEL_TEST_DATA) / waveform_file, "run/einc.tim");
        const std::string command = std::string("cd run && '") + DUXEL_EXE + "' </dev/null >../out.txt 2>../err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, get("out.txt"), get("err.txt")};
    }

    // The lines of a file the engine wrote, each checked to end with CR LF.
    static lines read_lines(const std::string& name) {
        const std::string text = get("run/" + name);
        lines out;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t lf = text.find('\n', start);
            EXPECT_NE(lf, std::string::npos) << name << ": last line without a line end";
            if (lf == std::string::npos) break;
            EXPECT_TRUE(lf > start && text[lf - 1] == '\r') << name << ": a line end without CR";
            out.push_back(text.substr(start, lf - start - 1));
            start = lf + 1;
        }
        return out;
    }

    static std::vector<double> numbers(const std::string& line) {
        std::istringstream in(line);
        std::vector<double> values;
        for (std::string word; in >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
        return values;
    }

    // Column `column` of the data lines of a file.
    static std::vector<double> column(const std::string& name, int column) {
        const lines all = read_lines(name);
        std::vector<double> values;
        for (std::size_t i = 1; i < all.size(); ++i) values.push_back(numbers(all[i]).at(column));
        return values;
    }

    // Spectrum line i (0 = frequency 0) of a file as a complex number.
    static std::complex<double> spectrum_value(const std::string& name, std::size_t i) {
        const std::vector<double> v = numbers(read_lines(name).at(i + 1));
        return {v.at(1), v.at(2)};
    }
};

// ---- complete runs ----

struct run_case {
    const char* case_file;
    const char* waveform_file;
    int n;
    const char* title;    // the first 60 characters of the title line
    const char* zo_text;  // zo in 4 columns with 2 decimals
};

constexpr run_case run_cases[] = {
    {"default.dat", "einc_2.tim", 2, "(Single calculation)", " .80"},
    {"default.dat", "einc_8.tim", 8, "(Single calculation)", " .80"},
    {"default.dat", "einc_2048.tim", 2048, "(Single calculation)", " .80"},
    {"psi90.dat", "einc_8.tim", 8, "Elevation ninety degrees, a title of seventy characters that", " .80"},
    {"r2_zero.dat", "einc_8.tim", 8, "", " .80"},
    {"zo_earth.dat", "einc_8.tim", 8, "(Single calculation)", " .00"},
    {"lossy_earth.dat", "einc_8.tim", 8, "(Single calculation)", " .80"},
};

TEST_F(engine_run, complete_runs_write_the_seven_files_and_the_console_transcript) {
    for (const run_case& c : run_cases) {
        SCOPED_TRACE(std::string(c.case_file) + " with " + c.waveform_file);
        fs::remove_all("run");
        const run_result r = run(c.case_file, c.waveform_file);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, transcript);
        EXPECT_EQ(r.err, "");

        std::string title = c.title;
        title.resize(60, ' ');
        const std::string zo = c.zo_text;
        const std::string headers[] = {
            " Spectrum of excitation field",
            "Spectrum of load#2 current " + title,
            "Spectrum of load#2 voltage " + title,
            "Spectrum of duxel#2 current 1t zo =" + zo + "  " + title,
            " Time domain load#2 current " + title,
            " Time domain load#2 voltage " + title,
            " Time domain duxel#2 current at zo = " + zo + " " + title,
        };
        const char* names[] = {"EINC.FRQ",    "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                               "CURLOAD.TIM", "VOLOAD.TIM",  "CUDUXEL.TIM"};
        for (int f = 0; f < 7; ++f) {
            SCOPED_TRACE(names[f]);
            const lines file = read_lines(names[f]);
            const bool spectrum = f < 4;
            ASSERT_EQ(file.size(), std::size_t(spectrum ? c.n / 2 + 1 : c.n + 1));
            EXPECT_EQ(file[0], headers[f]);
            for (std::size_t i = 1; i < file.size(); ++i) ASSERT_EQ(file[i].size(), spectrum ? 39u : 32u) << i;
            EXPECT_EQ(file[1].substr(0, spectrum ? 13 : 16), spectrum ? "   .00000E+00" : "    0.000000E+00");
        }
        // The imaginary parts at frequency 0 are cleared before the phase reference factor.
        for (const char* name : spectrum_files) {
            if (c.case_file == std::string("r2_zero.dat") && name == std::string("voload.FRQ")) continue;
            EXPECT_NE(spectrum_value(name, 0).imag(), 0) << name;
        }
        EXPECT_EQ(fs::exists("run/duxel.dat") + fs::exists("run/einc.tim"), 2);
        EXPECT_EQ(std::distance(fs::directory_iterator("run"), fs::directory_iterator{}), 9);
    }
}

TEST_F(engine_run, without_load_resistance_the_load_voltage_is_zero) {
    ASSERT_EQ(run("r2_zero.dat", "einc_8.tim").status, 0);
    for (int col : {1, 2})
        for (double v : column("voload.FRQ", col)) EXPECT_EQ(v, 0);
    for (double v : column("VOLOAD.TIM", 1)) EXPECT_EQ(v, 0);
    EXPECT_NE(spectrum_value("curload.FRQ", 1), 0.0);
}

// ---- physics ----

// Quasi-static field-to-line coupling. Over a perfectly conducting earth the
// line (length L, height h), its two duxels and the loads close a loop of area
// L*h in the x-z plane. With the electric field in the plane of incidence
// (alpha = 0) the incident magnetic field E0/Z0 is horizontal, normal to the
// plane of incidence; at the earth the reflected wave doubles it, and for
// k*h << 1 it is uniform over the loop. Its component through the loop is
// 2 (E0/Z0) cos(phi) whatever psi is, so Faraday's law gives the EMF
//     |V| = omega mu0 * 2 (E0/Z0) cos(phi) * L h = 2 k L h cos(phi) E0,  k = omega/c0,
// since mu0/Z0 = 1/c0. While omega times the loop inductance is small against
// R1 + R2 (about 0.04 ohm against 40 at 1 kHz here) the loop current is
//     IL/E = 2 k L h cos(phi) / (R1 + R2), a quarter period ahead of the field,
// the same all round the loop (IR = IL at zo = h), and VL = R2 IL.
// The engine's duxels carry each a voltage of about 2 h cos(psi) E0 that nearly
// cancels between them. That voltage also drives the line's distributed
// capacitance, a current proportional to omega too, of relative size about
// cos(psi) R / Zc (3 % here) — the electric-field coupling the loop picture
// leaves out; the duxel's own capacitance makes IR differ from IL by about
// h R cos(psi) / (L Zv) (0.5 %). With no vertical field (psi = 90) only the
// loop term remains.
struct low_frequency_case {
    const char* case_file;
    double tolerance;  // relative, on |IL/E|
};
constexpr low_frequency_case low_frequency_cases[] = {{"psi90.dat", 0.015}, {"default.dat", 0.05}};

TEST_F(engine_run, load_current_of_a_short_line_follows_the_quasi_static_coupling_at_low_frequency) {
    const double pi = 3.141592653589793, c0 = 3e8, length = 5, height = 0.8, r1 = 20, r2 = 20;
    for (const low_frequency_case& c : low_frequency_cases) {
        SCOPED_TRACE(c.case_file);
        fs::remove_all("run");
        ASSERT_EQ(run(c.case_file, "einc_slow.tim").status, 0);
        for (std::size_t i = 1; i <= 3; ++i) {  // 1, 2 and 3 kHz
            SCOPED_TRACE(i);
            const double k = 2 * pi * 1000.0 * double(i) / c0;
            const std::complex<double> e = spectrum_value("EINC.FRQ", i);
            const std::complex<double> il = spectrum_value("curload.FRQ", i) / e;
            const std::complex<double> vl = spectrum_value("voload.FRQ", i) / e;
            const std::complex<double> ir = spectrum_value("cuduxel.FRQ", i) / e;
            EXPECT_NEAR(std::abs(il) / (2 * k * length * height / (r1 + r2)), 1.0, c.tolerance);
            EXPECT_NEAR(std::arg(il), pi / 2, 0.02);
            EXPECT_NEAR(std::abs(vl - il * r2) / std::abs(vl), 0, 1e-4);
            EXPECT_NEAR(std::abs(ir - il) / std::abs(il), 0, 0.01);
        }
    }
}

// The inverse transform gives sum_n x_n = N DF Re X(0): the time response,
// integrated with the transform's step 1/(N DF), is the zero-frequency value.
TEST_F(engine_run, time_responses_integrate_back_to_the_zero_frequency_values) {
    ASSERT_EQ(run("default.dat", "einc_2048.tim").status, 0);
    const double n = 2048, df = column("curload.FRQ", 0).at(1);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(time_files[r]);
        double sum = 0, magnitude = 0;
        for (double v : column(time_files[r], 1)) sum += v, magnitude += std::abs(v);
        const double x0 = spectrum_value(spectrum_files[r], 0).real();
        ASSERT_NE(x0, 0);
        // Rounding: five digits of x0, seven of each sample.
        EXPECT_NEAR(sum / (n * df), x0, 1e-5 * std::abs(x0) + 1e-6 * magnitude / (n * df));
    }
}

TEST_F(engine_run, doubling_the_excitation_doubles_every_response) {
    ASSERT_EQ(run("default.dat", "einc_2048.tim").status, 0);
    const char* names[] = {"EINC.FRQ",    "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                           "CURLOAD.TIM", "VOLOAD.TIM",  "CUDUXEL.TIM"};
    std::vector<std::vector<double>> single[7];
    for (int f = 0; f < 7; ++f)
        for (int col = 1; col < (f < 4 ? 3 : 2); ++col) single[f].push_back(column(names[f], col));
    fs::remove_all("run");
    ASSERT_EQ(run("default.dat", "einc_2048_double.tim").status, 0);
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(names[f]);
        // Both texts rounded: five significant digits in E13.5, seven in free form.
        const double rounding = f < 4 ? 1.5e-4 : 1.5e-6;
        for (std::size_t col = 0; col < single[f].size(); ++col) {
            const std::vector<double> twice = column(names[f], int(col) + 1);
            ASSERT_EQ(twice.size(), single[f][col].size());
            for (std::size_t i = 0; i < twice.size(); ++i)
                ASSERT_NEAR(twice[i], 2 * single[f][col][i], rounding * std::abs(twice[i])) << "line " << i + 2;
        }
    }
}

// ---- failures ----

struct failure_case {
    const char* case_file;
    const char* waveform_file;
    const char* console;  // after the banner
    const char* report;   // the start of the error output
    const char* files;    // the engine's files left, sorted, with their line counts
};

constexpr failure_case failure_cases[] = {
    {"short.dat", "einc_8.tim", "", "duxel: end of file in \"DUXEL.DAT\" after line 11: a number was expected\n", ""},
    {"blank_value.dat", "einc_8.tim", "", "duxel: read error in file \"DUXEL.DAT\", line 5: \"!\" is not a number\n",
     ""},
    {"glued.dat", "einc_8.tim", "", "duxel: read error in file \"DUXEL.DAT\", line 2: \"5!\" is not a number\n", ""},
    {"below_radius.dat", "einc_8.tim", "DEFINING DRIVING SPECTRUM ...\r\nCOMPUTING RESPONSE SPECTRUM ...\r\n",
     "duxel: run-time error: invalid floating-point operation", "EINC.FRQ 5;cuduxel.FRQ 1;curload.FRQ 1;voload.FRQ 1;"},
    {"default.dat", "einc_1.tim", "DEFINING DRIVING SPECTRUM ...\r\n",
     "duxel: run-time error: the excitation waveform file \"einc.tim\" holds a single sample; "
     "at least two samples are needed to compute a response\n",
     "EINC.FRQ 1;"},
};

TEST_F(engine_run, failures_end_the_run_with_a_report_and_keep_what_was_written) {
    for (const failure_case& c : failure_cases) {
        SCOPED_TRACE(std::string(c.case_file) + " with " + c.waveform_file);
        fs::remove_all("run");
        const run_result r = run(c.case_file, c.waveform_file);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, banner + c.console);
        EXPECT_EQ(r.err.substr(0, std::string(c.report).size()), c.report);
        std::string files;
        for (const char* name :
             {"EINC.FRQ", "cuduxel.FRQ", "curload.FRQ", "voload.FRQ", "CURLOAD.TIM", "VOLOAD.TIM", "CUDUXEL.TIM"})
            if (fs::exists(fs::path("run") / name))
                files += std::string(name) + " " + std::to_string(read_lines(name).size()) + ";";
        EXPECT_EQ(files, c.files);
    }
}

}  // namespace
