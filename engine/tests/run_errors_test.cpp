// The run's error reports: each ends the process, so these are death tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>

#include "console.h"
#include "number_editing.h"
#include "records.h"
#include "run_errors.h"
#include "scratch_dir.h"

using namespace duxel;
using ::testing::ExitedWithCode;

namespace {

using run_errors = duxel::testing::ScratchDir;

const std::string case_head = "Title\r\n100                 ! L  Line Length (in m)\r\n";

TEST_F(run_errors, reports_read_errors_and_end_of_file_with_file_and_line) {
    struct Case {
        const char* file;  // contents of "duxel.dat"; nullptr: no such file
        const char* report;
    };
    const Case cases[] = {
        {"Title\r\n100                 ! L\r\n1.25! H  Line Height (in m)\r\n",
         R"(^duxel: read error in file "DUXEL\.DAT", line 3: "1\.25!" is not a number)"},
        {"Title\r\n100                 ! L\r\n                    ! H  Line Height (in m)\r\n",
         R"(^duxel: read error in file "DUXEL\.DAT", line 3: "!" is not a number)"},
        {"Title\n1e39\n",
         R"(^duxel: read error in file "DUXEL\.DAT", line 2: "1e39" is outside the single-precision range)"},
        {"Title\n\x01\x7f\n", R"(^duxel: read error in file "DUXEL\.DAT", line 2: "\\x01\\x7F" is not a number)"},
        {"Title\r\n100                 ! L\r\n",
         R"(^duxel: end of file in "DUXEL\.DAT" after line 2: a number was expected)"},
        {"Title\r\n100\r\n\r\n  \r\n", R"(^duxel: end of file in "DUXEL\.DAT" after line 4: a number was expected)"},
        {"", R"(^duxel: end of file in "DUXEL\.DAT": a text line was expected)"},
        {nullptr, R"(^duxel: end of file in "DUXEL\.DAT": the file does not exist)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // All cases share one directory, so the file of the case before must go, or the nullptr
        // case would find it. Removing a file that is not there is no error.
        std::filesystem::remove("duxel.dat");
        if (c.file) put("duxel.dat", c.file);
        // The block runs in a child process. Reaching exit(0) means that no read failed, and the
        // wrong exit code then fails the test. The "^" and "\n$" around the pattern hold the
        // report to a single line.
        EXPECT_EXIT(
            {
                RecordReader reader("DUXEL.DAT");
                reader.read_text_field(60);
                reader.read_real();
                reader.read_real();
                std::exit(0);
            },
            ExitedWithCode(exit_run_error), std::string(c.report) + "\n$");  // one whole line
    }
}

TEST_F(run_errors, cuts_a_long_bad_text_in_the_report) {
    // The bad text is 501 characters, 500 sevens and the "x"; the report keeps the first 60 and
    // adds "...".
    put("einc.tim", "header\n" + std::string(500, '7') + "x 1\n");
    EXPECT_EXIT(
        {
            RecordReader reader("einc.tim");
            reader.read_text_field(80);
            reader.read_real();
        },
        ExitedWithCode(exit_run_error),
        R"(line 2: "7{60}\.\.\." is not a number)"
        "\n$");
}

// Each runs one computation with the traps on.
void float_division_by_zero() {
    // volatile keeps the compiler from working the quotient out in advance: the division must run,
    // with the traps on, for there to be anything to report. The functions below rely on the same.
    volatile float z = 0, r = 1 / z;
    (void)r;
}
void float_overflow() {
    volatile float big = 3e38f, r = big * 10;
    (void)r;
}
void float_invalid() {
    // Zero over zero has no limit to signal, so it counts as invalid, not as a division by zero.
    volatile float z = 0, r = z / z;
    (void)r;
}
void extended_division_by_zero() {
    // On x86 long double arithmetic runs in the x87 unit, which has exception masks of its own, so
    // the float cases do not cover it.
    volatile long double z = 0, r = 1 / z;
    (void)r;
}
void extended_overflow() {
    // The square would be 1e8000, beyond the extended range of about 1.2e4932.
    volatile long double big = 1e4000L, r = big * big;
    (void)r;
}
void extended_invalid() {
    volatile long double m = -1, r = std::sqrt(m);
    (void)r;
}
// The x87 unit reports this one at its next instruction; editing the value is one.
void extended_to_float_overflow() {
    // 1e39 fits an extended value but not a float, whose largest is about 3.4e38, so only the
    // conversion overflows.
    volatile long double big = 1e39L;
    volatile float r = static_cast<float>(big);
    free_form_number(r);
}
void log_of_zero() {
    // The logarithm has a pole at zero, which the library signals as a division by zero.
    volatile float z = 0, r = std::log(z);
    (void)r;
}
void acos_out_of_domain() {
    volatile float two = 2, r = std::acos(two);
    (void)r;
}

TEST(floating_point_traps, end_the_run_naming_the_error) {
    struct Case {
        void (*compute)();
        const char* report;
    };
    const Case cases[] = {
        {float_division_by_zero, "floating-point division by zero"},
        {float_overflow, "floating-point overflow"},
        {float_invalid, "invalid floating-point operation"},
        {extended_division_by_zero, "floating-point division by zero"},
        {extended_overflow, "floating-point overflow"},
        {extended_invalid, "invalid floating-point operation"},
        {extended_to_float_overflow, "floating-point overflow"},
        {log_of_zero, "floating-point division by zero"},
        {acos_out_of_domain, "invalid floating-point operation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Traps and activity are set inside the child, so the test process keeps its own
        // floating-point settings. The activity text must come back after "while"; _Exit(0) is
        // reached only if nothing trapped.
        EXPECT_EXIT(
            {
                install_floating_point_traps();
                set_activity("computing the response at frequency 12 of 1024");
                c.compute();
                std::_Exit(0);
            },
            ExitedWithCode(exit_run_error),
            std::string("^duxel: run-time error: ") + c.report +
                " while computing the response at frequency 12 of 1024\n");
    }
}

// Exits 0 when underflow and inexact results went on quietly.
void underflow_and_inexact() {
    install_floating_point_traps();
    // The products, 1e-60 and 1e-8000, lie below the smallest subnormals of their types and become
    // 0, while 1/3 has to be rounded. A trap would end the child with another status, a wrong
    // value with 1.
    volatile float tiny = 1e-30f, r = tiny * tiny;
    volatile long double etiny = 1e-4000L, er = etiny * etiny;
    volatile float one = 1, three = 3, third = one / three;
    std::_Exit(r == 0 && er == 0 && third > 0 ? 0 : 1);
}

TEST(floating_point_traps, leave_underflow_and_inexact_masked) {
    EXPECT_EXIT(underflow_and_inexact(), ExitedWithCode(0), "");
}

// Runs `fail` with stdout on "console.txt" after a file and the console got records.
void write_then(void (*fail)()) {
    // Only the child's stdout is redirected, since write_then runs inside EXPECT_EXIT.
    const int out = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    install_floating_point_traps();
    console_record(" COMPUTING RESPONSE SPECTRUM ...");
    // The file is still open when fail() ends the process, and ending it there does not run this
    // local's destructor. The records must therefore reach the file through the error path itself.
    RecordFile file("curload.FRQ");
    file.write("Spectrum of load#2 current");
    // Three 13-wide fields make one 39-character record.
    file.write(e13_5(0) + e13_5(1) + e13_5(-3.25f));
    fail();
}

TEST_F(run_errors, keep_what_files_and_console_were_given) {
    struct Case {
        void (*fail)();
        const char* report;
    };
    const Case cases[] = {
        {float_division_by_zero, "division by zero"},
        {[] { read_error("DUXEL.DAT", 3, "1.25!", "is not a number"); }, "read error"},
        {[] { run_error("no room"); }, "no room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // The child has ended by the time this returns, so the files read next are in their final
        // state. The report is looked for on stderr, apart from the redirected stdout.
        EXPECT_EXIT(write_then(c.fail), ExitedWithCode(exit_run_error), c.report);
        EXPECT_EQ(get("curload.FRQ"), "Spectrum of load#2 current\r\n   .00000E+00   .10000E+01  -.32500E+01\r\n");
        EXPECT_EQ(get("console.txt"), "COMPUTING RESPONSE SPECTRUM ...\r\n");
    }
}

TEST_F(run_errors, report_a_file_that_cannot_be_created) {
    // The fresh directory holds no "gone", so the constructor itself fails, before any record is
    // written.
    EXPECT_EXIT(RecordFile("gone/curload.tim"), ExitedWithCode(exit_run_error),
                R"(^duxel: run-time error: cannot create file "gone/curload\.tim": No such file or directory)"
                "\n$");
}

}  // namespace
