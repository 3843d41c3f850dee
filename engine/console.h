// The engine's console: records shown on standard output without their
// carriage-control character, the console pause and the normal stop.
#pragma once

#include <cstdio>
#include <string_view>

namespace duxel {

// Made ready before the run opens anything: each of descriptors 0, 1 and 2
// that is closed gets /dev/null, so that no file of the run takes its place
// (console records and error reports would land in it), and SIGPIPE is
// ignored, so that a console whose reader has gone ends nothing.
void prepare_standard_streams() noexcept;

// A console: records shown on `out` (a file descriptor), replies read from
// `in`. Every line end it writes is CR LF, the line end of the pause and stop
// texts, so all console lines end alike. A write that fails (the reader of a
// pipe gone, a closed terminal) leaves it without output for the rest of the
// run; the run goes on. The engine's console is engine_console(); tests make
// their own.
class Console {
public:
    // `in` may be nullptr for standard input (so the engine's console needs no
    // run-time initialisation, and the error report can reach it any time).
    constexpr Console(int out, std::FILE* in) : out_(out), in_(in) {}

    // See console_record and console_pause below.
    void record(std::string_view record);
    void pause(std::string_view text = {});

    // Writes the held-back line end, if there is one (async-signal-safe).
    void end_line() noexcept;

private:
    void put(std::string_view text) noexcept;

    int out_;
    std::FILE* in_;
    bool line_end_held_ = false;
    bool gone_ = false;  // a write failed: nothing more is shown
};

// Standard output and standard input.
Console& engine_console();

// Writes a console record: its first character is carriage control (a blank
// starts a new line), and its own line end is held back until the next one.
void console_record(std::string_view record);

// Console pause: the text, or the standard prompt when `text` is empty; reads
// one reply line and runs it through /bin/sh when two or more characters
// remain after trailing blanks and tabs are stripped.
void console_pause(std::string_view text = {});

// Normal stop: the held-back line end, "Stop - Program terminated." and CR LF
// on the console; every open RecordFile is written out; exit status 0.
[[noreturn]] void normal_stop();

}  // namespace duxel
