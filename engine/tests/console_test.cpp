/*
 * Drives the console output and pause handling against real files, so the exact bytes shown and
 * the effects of commands can be compared. The fixture sends output to console.txt and feeds
 * pauses from replies.txt; commands leave their trace in ran.txt or ran2.txt. Tests that end the
 * process or change its signal handling run in a child through EXPECT_EXIT, and the parent then
 * inspects the files that child left behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console.h"
#include "records.h"
#include "run_errors.h"
#include "scratch_dir.h"

using namespace duxel;

namespace {

// A console on a file, answering pauses from `replies`.
class console : public duxel::testing::ScratchDir {
protected:
    void SetUp() override {
        // The scratch directory is set up first because console.txt is a relative name; tear-down
        // closes both handles before handing back to the base.
        ScratchDir::SetUp();
        out_ = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    void TearDown() override {
        ::close(out_);
        if (in_) std::fclose(in_);
        ScratchDir::TearDown();
    }
    Console make(const std::string& replies = {}) {
        // A second call in one test closes the stream given to the previous Console, so only the
        // latest one may still pause.
        if (in_) std::fclose(in_);
        put("replies.txt", replies);
        in_ = std::fopen("replies.txt", "r");
        return Console(out_, in_);
    }
    std::string shown() const { return get("console.txt"); }

    int out_ = -1;
    std::FILE* in_ = nullptr;
};

const std::string prompt = "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";

TEST_F(console, shows_records_without_carriage_control_and_holds_the_line_end) {
    Console c = make("\n\n");
    c.record(free_form_record("Program Duxel - Version 2.1"));
    c.record(free_form_record("Analysis of a transmission line having vertical duxels"));
    c.record(free_form_record(" "));
    c.record(" DEFINING DRIVING SPECTRUM ...");
    c.pause();
    c.record(free_form_record(" TOO MANY POINTS ... RUN TERMINATED"));
    c.pause(" NUMBER OF POINTS IS NOT A POWER OF 2");
    c.record("");
    c.record(" x");
    // The first character of a record is dropped, while text given to a pause keeps its leading
    // blank and replaces the prompt. A line end appears only once more output follows, so the
    // final "x" has none.
    EXPECT_EQ(shown(),
              "Program Duxel - Version 2.1\r\n"
              "Analysis of a transmission line having vertical duxels\r\n"
              " \r\n"
              "DEFINING DRIVING SPECTRUM ...\r\n" +
                  prompt +
                  " TOO MANY POINTS ... RUN TERMINATED\r\n"
                  " NUMBER OF POINTS IS NOT A POWER OF 2\r\n"
                  "\r\n"
                  "x");
}

TEST_F(console, pause_runs_a_reply_of_two_or_more_characters) {
    struct Case {
        std::string reply;
        const char* ran;  // what the command left in "ran.txt"; "" when none ran
    };
    // The first command has 14 characters and 114 blanks pad it to 128, so the second begins just
    // past the limit. Were it run too, ran.txt would hold B.
    const std::string long_reply = "echo A>ran.txt" + std::string(128 - 14, ' ') + "; echo B>ran.txt";
    const Case cases[] = {
        {"echo A >ran.txt \t \n", "A\n"},
        {"echo A >ran.txt\r\n", "A\n"},
        {long_reply + "\n", "A\n"},  // only the first 128 characters count
        {"x \t\n", ""},              // one character after stripping: no command
        {"\n", ""},
        {"", ""},  // end of the input goes on like a blank line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Without this, output from the preceding case could pass for this one's.
        std::filesystem::remove("ran.txt");
        Console con = make(c.reply + "echo second>ran2.txt\n");
        con.pause();
        EXPECT_EQ(get("ran.txt"), c.ran);
    }
    // The rest of a long reply is no reply of its own: the next pause reads the next line.
    std::filesystem::remove("ran2.txt");
    Console con = make(long_reply + "\necho second>ran2.txt\n");
    con.pause();
    con.pause();
    EXPECT_EQ(get("ran2.txt"), "second\n");
}

// The engine ignores SIGPIPE; a command given at a pause must not inherit that.
TEST_F(console, pause_runs_its_command_with_sigpipe_as_a_shell_expects_it) {
    // The shell signals itself, so it dies before its echo only if SIGPIPE has its default action
    // there. Status 0 also needs the child's own write to a readerless pipe to fail with EPIPE; 3
    // means no pipe was made, 4 any other outcome of the write.
    EXPECT_EXIT(
        {
            prepare_standard_streams();
            Console c = make("kill -s PIPE $$; echo survived >ran.txt\n");
            c.pause();
            int ends[2];
            if (::pipe(ends) != 0) std::_Exit(3);
            ::close(ends[0]);
            std::_Exit(::write(ends[1], "x", 1) < 0 && errno == EPIPE ? 0 : 4);  // the engine's own write survives
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists("ran.txt"));
}

TEST_F(console, normal_stop_ends_the_line_writes_files_out_and_exits_zero) {
    EXPECT_EXIT(
        {
            ::dup2(out_, STDOUT_FILENO);
            console_record(" Program Duxel - Version 2.1");
            RecordFile file("VOLOAD.TIM");  // still open at the stop
            file.write(" Time domain load#2 voltage");
            normal_stop();
        },
        ::testing::ExitedWithCode(exit_normal), "");
    // The stop message first completes the line end still held from the record.
    EXPECT_EQ(shown(), "Program Duxel - Version 2.1\r\nStop - Program terminated.\r\n");
    EXPECT_EQ(get("VOLOAD.TIM"), " Time domain load#2 voltage\r\n");
}

TEST_F(console, normal_stop_as_the_first_output_starts_where_the_cursor_stands) {
    EXPECT_EXIT(
        {
            ::dup2(out_, STDOUT_FILENO);
            normal_stop();
        },
        ::testing::ExitedWithCode(exit_normal), "");
    // With no record before it, no line end is pending, so no empty line precedes the message.
    EXPECT_EQ(shown(), "Stop - Program terminated.\r\n");
}

}  // namespace
