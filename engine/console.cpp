// The console of the engine: standard output and standard input.
#include "console.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "records.h"
#include "run_errors.h"
#include "standard_descriptors.h"

namespace duxel {
namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::size_t reply_length = 128;  // characters of a pause reply that count

constinit Console standard_console(STDOUT_FILENO, nullptr);

// Before an error report, the report starts on a line of its own.
void end_console_line() noexcept { engine_console().end_line(); }

// A command given at a pause runs with SIGPIPE as a shell expects it.
void run_command(const std::string& command) {
    const auto engine_disposition = std::signal(SIGPIPE, SIG_DFL);
    std::system(command.c_str());  // /bin/sh -c command, waited for
    std::signal(SIGPIPE, engine_disposition);
}

}  // namespace

void prepare_standard_streams() noexcept {
    platform::open_closed_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
}

// Async-signal-safe: write(2) and poll(2) only.
void Console::put(std::string_view text) noexcept {
    const char* p = text.data();
    std::size_t n = text.size();
    while (n > 0 && !gone_) {
        const ssize_t done = ::write(out_, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // a non-blocking pipe that is full
            pollfd ready{out_, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (done <= 0) {
            gone_ = true;
            return;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
}

void Console::end_line() noexcept {
    if (!line_end_held_) return;
    line_end_held_ = false;
    put(line_end);
}

// The engine's records all begin with a blank; any other carriage-control
// character is taken like one.
void Console::record(std::string_view record) {
    at_error_exit(end_console_line);
    end_line();
    if (!record.empty()) put(record.substr(1));
    line_end_held_ = true;
}

void Console::pause(std::string_view text) {
    end_line();
    put(text.empty() ? "Pause - Please enter a blank line (to continue) or a DOS command." : text);
    put(line_end);
    std::FILE* in = in_ ? in_ : stdin;
    std::string reply;
    for (int c; (c = std::getc(in)) != EOF && c != '\n';)
        if (reply.size() < reply_length) reply.push_back(static_cast<char>(c));
    if (!reply.empty() && reply.back() == '\r') reply.pop_back();  // a reply from a CR LF file
    while (!reply.empty() && (reply.back() == ' ' || reply.back() == '\t')) reply.pop_back();
    if (reply.size() >= 2) run_command(reply);
}

Console& engine_console() { return standard_console; }

void console_record(std::string_view record) { engine_console().record(record); }

void console_pause(std::string_view text) { engine_console().pause(text); }

void normal_stop() {
    deliver_pending_traps();
    RecordFile::flush_all();
    Console& console = engine_console();
    console.end_line();
    console.record(" Stop - Program terminated.");
    console.end_line();
    std::exit(exit_normal);
}

}  // namespace duxel
