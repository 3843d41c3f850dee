/*
 * Ends a failed run along two paths that share one hook list and one exit status. Ordinary errors
 * build a std::string message and leave through finish, which may use stdio. A floating-point trap
 * lands in on_fpe, which keeps to write(2) and existing texts because it runs inside a signal
 * handler. Both run the hooks before they print, and only the trap report names the current
 * activity, so that pointer must be set before the arithmetic it describes.
 */
#include "run_errors.h"

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace duxel {
namespace {

const char* volatile activity = nullptr;

using Hook = void (*)() noexcept;
constexpr int max_hooks = 8;
// Elements and count are both volatile, so the compiler keeps their stores in order and on_fpe
// never sees a count ahead of its hook.
Hook volatile exit_hooks[max_hooks] = {};
volatile int hook_count = 0;

void run_hooks() noexcept {
    for (int i = 0; i < hook_count; ++i) exit_hooks[i]();
}

// A value text as a person can read it: control bytes as \xNN, at most 60 shown.
std::string printable(std::string_view text) {
    constexpr std::size_t shown = 60;
    std::string out;
    // Unsigned, so bytes from 128 up pass through unchanged and the shift below cannot give a
    // negative index; a tab, code 9, becomes \x09.
    for (unsigned char c : text.substr(0, shown)) {
        if (c >= 32 && c != 127) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    if (text.size() > shown) out += "...";
    return out;
}

// Async-signal-safe: only write(2) of static or caller-owned texts.
void put(const char* text) noexcept {
    if (!text) return;
    std::size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t done = ::write(STDERR_FILENO, text, n);
        if (done <= 0) return;
        text += done;
        n -= static_cast<std::size_t>(done);
    }
}

const char* fpe_name(int code) noexcept {
    switch (code) {
    case FPE_FLTDIV: return "floating-point division by zero";
    case FPE_FLTOVF: return "floating-point overflow";
    case FPE_FLTINV: return "invalid floating-point operation";
    case FPE_INTDIV: return "integer division by zero";
    case FPE_INTOVF: return "integer overflow";
    default: return "floating-point error";
    }
}

// Leaves through _exit: returning would resume at the faulting instruction and trap again, and
// exit would run handlers and stdio flushing that are not signal-safe.
void on_fpe(int, siginfo_t* info, void*) noexcept {
    // The trap is synchronous, from the engine's own arithmetic; the hooks
    // (record files' flush, the console's line end) use write(2) only.
    run_hooks();
    put("duxel: run-time error: ");
    put(fpe_name(info ? info->si_code : 0));
    if (activity) {
        put(" while ");
        put(activity);
    }
    put("\nduxel: the case data cannot be computed (check the line height, radius, angles and earth values)\n");
    ::_exit(exit_run_error);
}

[[noreturn]] void finish(const std::string& message) {
    run_hooks();
    // _Exit need not flush stdio, so both streams are flushed by hand.
    std::fflush(stdout);
    std::fprintf(stderr, "duxel: %s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(exit_run_error);
}

}  // namespace

void install_floating_point_traps() {
    struct sigaction action {};
    action.sa_sigaction = on_fpe;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    // Stale flags are cleared before unmasking, since an x87 flag left set would trap at the next
    // x87 instruction although nothing new had failed.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}

void set_activity(const char* text) noexcept { activity = text; }

const char* current_activity() noexcept { return activity; }

void at_error_exit(void (*hook)() noexcept) noexcept {
    for (int i = 0; i < hook_count; ++i)
        if (exit_hooks[i] == hook) return;
    // With the table full, a further hook is ignored without a report.
    if (hook_count < max_hooks) {
        exit_hooks[hook_count] = hook;
        hook_count = hook_count + 1;  // published after the hook, for the signal handler
    }
}

void run_error(std::string_view what) { finish("run-time error: " + std::string(what)); }

void read_error(std::string_view file, long line, std::string_view text, std::string_view why) {
    finish("read error in file \"" + std::string(file) + "\", line " + std::to_string(line) + ": \"" +
           printable(text) + "\" " + std::string(why));
}

void end_of_file_error(std::string_view file, long lines, std::string_view why) {
    std::string message = "end of file in \"" + std::string(file) + "\"";
    if (lines > 0) message += " after line " + std::to_string(lines);
    if (!why.empty()) message += ": " + std::string(why);
    finish(message);
}

}  // namespace duxel
