// The engine's one funnel for run-time errors: read errors, end of file,
// floating-point traps. Each ends the run with a message on the error output
// that says what went wrong and where, and a non-zero exit status. Files the
// engine has written so far keep their contents: the hook registered with
// at_error_exit (the record files' flush) runs first, since the driver's
// handover reads what a failed run left behind.
#pragma once

#include <string_view>

namespace duxel {

// Exit statuses of the engine.
inline constexpr int exit_normal = 0;
inline constexpr int exit_run_error = 2;

// Unmasks division by zero, overflow and invalid operation (underflow stays
// masked) and installs the SIGFPE report. The engine's main calls it first.
void install_floating_point_traps();

// Delivers an x87 exception still pending. The x87 unit reports an unmasked
// exception only at its next instruction, so a long double result that
// overflowed when it was stored as float would pass unreported until then.
// Number editing and the normal stop call it before they use a value.
inline void deliver_pending_traps() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("fwait" ::: "memory");
#endif
}

// What the user is told to look at when the arithmetic of an activity traps:
// the report's second line.
enum class suspect : unsigned char {
    case_data,       // the line height, radius, angles and earth values
    time_step,       // DT and the sample times formed from it
    frequency_step,  // DF = 1/T and the frequencies formed from it
    high_frequency,  // a frequency whose wavelength is below the wire radius:
                     // an overflow there is the frequency step's, any other trap the case data's
    low_frequency,   // a frequency whose wave number w/c0 is below the single range
    waveform,        // the transforms, forward and back: the waveform's values and times
};

// Names what the engine is doing, for the floating-point report
// ("computing the response at frequency 12 of 1024"), and what a trap there
// points to. The text must stay alive until the next call; nullptr clears it.
void set_activity(const char* text, suspect cause = suspect::case_data) noexcept;

// Names a step within the activity for the life of a scope ("carrying the
// Thevenin pair along the line" within "computing the response at frequency
// 12"); the report names both. The step keeps the activity's suspect.
class scoped_activity {
public:
    explicit scoped_activity(const char* text) noexcept;
    ~scoped_activity();
    scoped_activity(const scoped_activity&) = delete;
    scoped_activity& operator=(const scoped_activity&) = delete;

private:
    const char* outer_step_;
};

// Runs `hook` before any error exit, also from the SIGFPE report, so it must
// be async-signal-safe. Up to eight hooks, in the order added; adding one
// twice runs it once.
void at_error_exit(void (*hook)() noexcept) noexcept;

// Ends the run with "duxel: <what>" on the error output.
[[noreturn]] void run_error(std::string_view what);

// A free-form read met a value text it cannot use:
// read error in file "DUXEL.DAT", line 4: "1.25!" is not a number
// Control characters of the text are shown as \xNN; a long text is cut.
[[noreturn]] void read_error(std::string_view file, long line, std::string_view text, std::string_view why);

// A read without an end-of-file exit met the end of the file, or the file is
// missing; `lines` is how many lines the file holds (0: none, no line named):
// end of file in "DUXEL.DAT" after line 11: a number was expected
[[noreturn]] void end_of_file_error(std::string_view file, long lines, std::string_view why = {});

}  // namespace duxel
