/*
 * Ends a failing run with a message on standard error and the exit status exit_run_error, by one
 * of two paths. Errors found by the engine's own checks build a std::string message and leave
 * through finish; a floating-point trap arrives as SIGFPE in on_fpe, which composes its report
 * from fixed pieces with write(2). Both run the registered hooks before they print. The activity,
 * step, suspect and hook variables are shared with the signal handler, so normal code must set
 * them before the arithmetic they describe.
 */
#include "run_errors.h"

#include <unistd.h>
#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace duxel {
namespace {

// The activity set_activity names, the innermost step a scoped_activity names
// within it, and what a trap points to.
const char* volatile activity = nullptr;
const char* volatile step = nullptr;
volatile suspect activity_suspect = suspect::case_data;

using Hook = void (*)() noexcept;
constexpr int max_hooks = 8;
Hook volatile exit_hooks[max_hooks] = {};
volatile int hook_count = 0;

void run_hooks() noexcept {
    for (int i = 0; i < hook_count; ++i) exit_hooks[i]();
}

// A value text as a person can read it: control bytes as \xNN, at most 60 shown.
std::string printable(std::string_view text) {
    // The limit counts input bytes, not output characters: 60 control bytes become 240 characters
    // before the dots.
    constexpr std::size_t shown = 60;
    std::string out;
    // Unsigned, so bytes from 128 up pass through unchanged and the shifts below index hex within
    // 0 to 15; a CR (13) comes out as \x0D.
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
        // write may take only part of the text, so the loop goes on from where it stopped; on an
        // error the rest is dropped.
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

// The second line of a floating-point report.
const char* advice(suspect cause, int code) noexcept {
    switch (cause) {
    case suspect::time_step:
        return "the time step DT is too large for single precision (check the times in \"einc.tim\")";
    case suspect::frequency_step:
        return "the frequency step DF = 1/T is too large for single precision "
               "(check the last time T in \"einc.tim\")";
    case suspect::high_frequency:
        // Only an overflow is blamed on the frequency step here; a division by zero, say, leaves
        // the switch for the case-data advice.
        if (code != FPE_FLTOVF) break;
        return "the frequency step DF = 1/T is too large: at this frequency the wavelength is below "
               "the wire radius (check the times in \"einc.tim\")";
    case suspect::low_frequency:
        return "the frequency step DF = 1/T is too small for single precision: at this frequency "
               "the wave number underflows (check the last time T in \"einc.tim\")";
    case suspect::waveform:
        return "the transform leaves the single-precision range (check the values and times in \"einc.tim\")";
    case suspect::case_data: break;
    }
    return "the case data cannot be computed (check the line height, radius, angles and earth values)";
}

void on_fpe(int, siginfo_t* info, void*) noexcept {
    // The trap is synchronous, from the engine's own arithmetic; the hooks
    // (record files' flush, the console's line end) use write(2) only.
    run_hooks();
    const int code = info ? info->si_code : 0;
    put("duxel: run-time error: ");
    put(fpe_name(code));
    // The innermost name comes first: with both set the line reads "while <step>, <activity>",
    // with one set just that one.
    const char* inner = step ? step : activity;
    if (inner) {
        put(" while ");
        put(inner);
    }
    if (step && activity) {
        put(", ");
        put(activity);
    }
    put("\nduxel: ");
    put(advice(activity_suspect, code));
    put("\n");
    ::_exit(exit_run_error);
}

[[noreturn]] void finish(const std::string& message) {
    run_hooks();
    // _Exit below does not promise to flush stdio, so pending console output is pushed out here,
    // ahead of the message.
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
    // Flags left from earlier arithmetic are cleared before unmasking; otherwise a stale x87 flag
    // could trap at an unrelated later instruction.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}

void set_activity(const char* text, suspect cause) noexcept {
    // Only the pointer is kept, so a caller may rewrite the same buffer for its next activity.
    activity = text;
    activity_suspect = cause;
}

// The enclosing step is saved and put back by the destructor, so nested scopes must end in reverse
// order.
scoped_activity::scoped_activity(const char* text) noexcept : outer_step_(step) { step = text; }

scoped_activity::~scoped_activity() { step = outer_step_; }

void at_error_exit(void (*hook)() noexcept) noexcept {
    for (int i = 0; i < hook_count; ++i)
        if (exit_hooks[i] == hook) return;
    if (hook_count < max_hooks) {
        exit_hooks[hook_count] = hook;
        hook_count = hook_count + 1;  // published after the hook, for the signal handler
    }
}

void run_error(std::string_view what) { finish("run-time error: " + std::string(what)); }

void read_error(std::string_view file, long line, std::string_view text, std::string_view why) {
    finish("read error in file \"" + std::string(file) + "\", line " + std::to_string(line) + ": \"" + printable(text) +
           "\" " + std::string(why));
}

void end_of_file_error(std::string_view file, long lines, std::string_view why) {
    std::string message = "end of file in \"" + std::string(file) + "\"";
    if (lines > 0) message += " after line " + std::to_string(lines);
    if (!why.empty()) message += ": " + std::string(why);
    finish(message);
}

}  // namespace duxel
