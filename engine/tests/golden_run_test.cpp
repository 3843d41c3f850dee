// Whole runs pinned: each case of data/golden/ (see the README there) is run
// as a process, and its seven files and console transcript must equal, byte
// for byte, the ones frozen in the case's expected/ folder. A slip anywhere
// in the chain moves some digit of some file. When a change of the numbers is
// meant, data/golden/regenerate.sh rewrites the frozen files; no test does.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const outputs[] = {"EINC.FRQ",    "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                               "CURLOAD.TIM", "VOLOAD.TIM",  "CUDUXEL.TIM"};
const char* const transcript = "console.txt";

struct golden_case {
    const char* name;  // the case's folder under data/golden/
};
void PrintTo(const golden_case& c, std::ostream* out) { *out << c.name; }

// Every case changes the driver's default case (5 m line at 0.8 m, zo = h,
// R1 = R2 = 20 ohm, psi 45, sigma 1e6) where its name says.
constexpr golden_case golden_cases[] = {
    {"default"},          // 64 samples of the default single exponential
    {"lossy_oblique"},    // sigma .01, eps 10, psi 30, phi 40, alpha 20
    {"vertical"},         // psi 90: no duxel field term
    {"psi_89_99"},        // sin psi rounds to 1, cos psi does not vanish
    {"r2_zero"},          // the load voltage is zero throughout
    {"zo_zero"},          // the lower part of duxel 2 has no length
    {"zo_h_tall"},        // zo = h = 12 m: no upper part, and zo overflows its header field
    {"zo_inside"},        // zo = .1 m: both parts of duxel 2 have length, h - zo rounded when stored
    {"zo_inside_tall"},   // zo = 2.7 m on a 12 m line, the same
    {"sigma_999_9"},      // the earth terms of the line, just in
    {"sigma_1000"},       // ... and just out
    {"negative_angles"},  // psi -30, phi -60, alpha -45
    {"pulse"},            // a rectangular pulse from 10 to 40 ns
    {"damped_cosine"},    // 100 MHz damped cosine, phi 20, alpha 70
    {"count_12"},         // 12 samples: the pause, an empty reply, 8 samples used
};

// A line with its line end made visible (CR as \r, LF as \n), for the report.
std::string shown(const std::string& line) {
    std::string out;
    for (char c : line) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string line_at(const std::string& text, std::size_t start) {
    const std::size_t lf = text.find('\n', start);
    return text.substr(start, lf == std::string::npos ? std::string::npos : lf - start + 1);
}

// Where two texts first differ, as "line n: expected ... got ...".
std::string first_difference(const std::string& expected, const std::string& actual) {
    const std::size_t at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
                           expected.begin();
    const std::size_t start = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;  // npos + 1 is 0
    const std::size_t line = std::count(expected.begin(), expected.begin() + start, '\n') + 1;
    const std::string want = line_at(expected, start), got = line_at(actual, start);
    return "first difference in line " + std::to_string(line) + " (byte " + std::to_string(at + 1) + "):\n" +
           "  expected: " + (start < expected.size() ? "\"" + shown(want) + "\"" : "(end of file)") + "\n" +
           "  got:      " + (start < actual.size() ? "\"" + shown(got) + "\"" : "(end of file)") + "\n" + "  (" +
           std::to_string(expected.size()) + " bytes expected, " + std::to_string(actual.size()) + " got)";
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class golden_run : public duxel::testing::ScratchDir, public ::testing::WithParamInterface<golden_case> {
protected:
    // The engine in run/ on the case's two input files, its console in console.txt and err.txt
    // beside it; its one console reply from the case's reply.txt, if it has one.
    int run(const fs::path& source) {
        fs::create_directory("run");
        for (const char* input : {"duxel.dat", "einc.tim"}) fs::copy_file(source / input, fs::path("run") / input);
        const fs::path reply = source / "reply.txt";
        const std::string in = fs::exists(reply) ? reply.string() : "/dev/null";
        const std::string command = std::string("cd run && '") + DUXEL_EXE + "' <'" + in +
                                    "' >../console.txt 2>../err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_P(golden_run, writes_the_frozen_files_and_console_transcript) {
    const fs::path source = fs::path(DUXEL_TEST_DATA) / "golden" / GetParam().name;
    const fs::path expected = source / "expected";
    std::set<std::string> frozen(std::begin(outputs), std::end(outputs));
    frozen.insert(transcript);
    ASSERT_TRUE(fs::is_directory(expected)) << expected;
    ASSERT_EQ(names_in(expected), frozen) << expected << " should hold the seven files and " << transcript;

    EXPECT_EQ(run(source), 0);
    EXPECT_EQ(get("err.txt"), "");
    for (const std::string& name : frozen) {
        const std::string want = get((expected / name).string());
        const std::string got = get(name == transcript ? name : "run/" + name);
        if (got != want)
            ADD_FAILURE() << name << " differs from " << (expected / name).string() << ",\n"
                          << first_difference(want, got)
                          << "\nIf the change is meant, rewrite the frozen runs with "
                             "engine/tests/data/golden/regenerate.sh.";
    }
    std::set<std::string> written(std::begin(outputs), std::end(outputs));
    written.insert({"duxel.dat", "einc.tim"});
    EXPECT_EQ(names_in("run"), written);
}

// A case folder that the list above leaves out would never be compared.
TEST(golden_runs, the_list_names_every_case_folder) {
    std::set<std::string> folders, listed;
    for (const auto& e : fs::directory_iterator(fs::path(DUXEL_TEST_DATA) / "golden"))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    for (const golden_case& c : golden_cases) listed.insert(c.name);
    EXPECT_EQ(folders, listed);
}

INSTANTIATE_TEST_SUITE_P(cases, golden_run, ::testing::ValuesIn(golden_cases),
                         [](const ::testing::TestParamInfo<golden_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
