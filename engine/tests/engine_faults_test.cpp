// The duxel program as a process under faults of its surroundings: closed
// standard descriptors, a console whose reader has gone, links planted under
// its result names, input files that are no regular files, result files that
// cannot be written, and waveforms whose times leave the single-precision range.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "file_names.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::array<const char*, 7> result_names = {"EINC.FRQ",    "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                                                 "CURLOAD.TIM", "VOLOAD.TIM",  "CUDUXEL.TIM"};

// Twelve samples, not a power of two: the run pauses once, then goes on with eight.
std::string twelve_samples() {
    std::string text = "Twelve samples 12 1.1E-08\n";
    for (int i = 0; i < 12; ++i) text += " " + std::to_string(i) + "E-09 " + std::to_string(1.0 / (1 + i)) + "\n";
    return text;
}

// Puts `path` on descriptor `fd` in the child.
void redirect(int fd, const char* path, int flags) {
    const int opened = ::open(path, flags, 0644);
    ::dup2(opened, fd);
    ::close(opened);
}

// The engine runs in run/ of the scratch directory, its standard streams set up
// by `streams` in the child; out.txt and err.txt beside run/ by default.
class engine_faults : public duxel::testing::ScratchDir {
protected:
    using Streams = std::function<void()>;

    static void usual_streams() {
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, "../out.txt", O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, "../err.txt", O_WRONLY | O_CREAT | O_TRUNC);
    }

    // A fresh run/ with the two input files; the fixture names of data/, or texts.
    static void inputs(const std::string& case_file, const std::string& waveform) {
        fs::remove_all("run");
        fs::create_directory("run");
        fs::copy_file(fs::path(DUXEL_TEST_DATA) / case_file, "run/duxel.dat");
        if (waveform.find('\n') == std::string::npos)
            fs::copy_file(fs::path(DUXEL_TEST_DATA) / waveform, "run/einc.tim");
        else put("run/einc.tim", waveform);
    }

    // The exit status, or -1 when the engine did not exit (a signal ended it).
    static int run(const Streams& streams = usual_streams) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir("run") != 0) ::_exit(126);
            std::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
            streams();
            ::execl(DUXEL_EXE, DUXEL_EXE, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The result files of the last run under any spelling, "name: contents"
    // each, absent ones named so.
    static std::string results() {
        std::string all;
        for (const char* name : result_names) {
            const fs::path found = duxel::platform::find_existing(std::string("run/") + name);
            all += std::string(name) + ": " + (found.empty() ? "<none>" : get(found.string())) + "\n";
        }
        return all;
    }

    // The results of a run with the usual streams on the same inputs.
    static std::string reference(const std::string& case_file, const std::string& waveform) {
        inputs(case_file, waveform);
        EXPECT_GE(run(), 0);
        const std::string files = results();
        inputs(case_file, waveform);
        return files;
    }
};

// ---- standard descriptors ----

TEST_F(engine_faults, closed_standard_descriptors_get_no_result_file) {
    struct Case {
        int closed;
        const char* case_file;
        std::string waveform;
        int status;
    };
    const Case cases[] = {
        {STDOUT_FILENO, "default.dat", "einc_8.tim", 0},       // the console record would open the first file
        {STDERR_FILENO, "below_radius.dat", "einc_8.tim", 2},  // the error report
        {STDIN_FILENO, "default.dat", twelve_samples(), 0},    // the pause reads end of input: a blank line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closed);
        const std::string expected = reference(c.case_file, c.waveform);
        const int status = run([&c] {
            usual_streams();
            ::close(c.closed);
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(results(), expected);
    }
}

TEST_F(engine_faults, a_console_whose_reader_has_gone_ends_nothing) {
    // Console records before and after a pause, and the pause's prompt.
    const std::string expected = reference("default.dat", twelve_samples());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const int status = run([&ends] {
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
    });
    ::close(ends[1]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(results(), expected);
}

// ---- links under the result names ----

TEST_F(engine_faults, result_names_are_replaced_never_written_through_a_link) {
    struct Case {
        const char* what;
        void (*plant)();  // in run/; ../elsewhere.txt stands for any file outside
    };
    const Case cases[] = {
        {"a link to a file", [] { fs::create_symlink("../elsewhere.txt", "run/CURLOAD.TIM"); }},
        {"a dangling link", [] { fs::create_symlink("../made.txt", "run/EINC.FRQ"); }},
        {"a link in another letter case", [] { fs::create_symlink("../elsewhere.txt", "run/curload.frq"); }},
        {"a hard link", [] { fs::create_hard_link("elsewhere.txt", "run/VOLOAD.TIM"); }},
    };
    const std::string expected = reference("default.dat", "einc_8.tim");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs("default.dat", "einc_8.tim");
        put("elsewhere.txt", "not the engine's\n");
        c.plant();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(get("elsewhere.txt"), "not the engine's\n");
        EXPECT_FALSE(fs::exists("made.txt"));
        EXPECT_EQ(results(), expected);
        for (const auto& e : fs::directory_iterator("run")) {
            EXPECT_EQ(e.symlink_status().type(), fs::file_type::regular) << e.path();
            EXPECT_EQ(e.hard_link_count(), 1u) << e.path();
        }
        EXPECT_EQ(std::distance(fs::directory_iterator("run"), fs::directory_iterator{}), 9);
    }
}

// ---- input files that are no regular files ----

// A Unix-domain socket bound at `path` (relative, to stay within sun_path); the
// entry stays when the socket is closed.
void make_socket(const char* path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(s);
}

TEST_F(engine_faults, an_input_that_is_no_regular_file_is_reported_as_what_it_is) {
    struct Case {
        const char* name;            // as the entry is spelled in run/
        void (*plant)(const char*);  // puts something that is no file under run/<name>
        const char* report;
    };
    const Case cases[] = {
        {"einc.tim", [](const char* p) { fs::create_directory(p); },
         "duxel: run-time error: cannot read file \"einc.tim\": it is a directory, not a regular file\n"},
        {"einc.tim", [](const char* p) { ::mkfifo(p, 0644); },
         "duxel: run-time error: cannot read file \"einc.tim\": it is a FIFO (named pipe), not a regular file\n"},
        {"einc.tim", make_socket,
         "duxel: run-time error: cannot read file \"einc.tim\": it is a socket, not a regular file\n"},
        {"EINC.TIM", make_socket,
         "duxel: run-time error: cannot read file \"einc.tim\": it is a socket, not a regular file\n"},
        {"einc.tim",
         [](const char* p) {
             make_socket("run/socket");
             fs::create_symlink("socket", p);
         },
         "duxel: run-time error: cannot read file \"einc.tim\": it is a socket, not a regular file\n"},
        {"einc.tim", [](const char* p) { fs::create_symlink("/dev/zero", p); },
         "duxel: run-time error: cannot read file \"einc.tim\": it is a character device, not a regular file\n"},
        {"einc.tim", [](const char* p) { fs::create_symlink("/", p); },
         "duxel: run-time error: cannot read file \"einc.tim\": it is a directory, not a regular file\n"},
        {"einc.tim", [](const char* p) { fs::create_symlink("gone.tim", p); },
         "duxel: end of file in \"einc.tim\": the file does not exist (its name is a link to nothing)\n"},
        {"einc.tim", [](const char* p) { fs::create_symlink("einc.tim", p); },
         "duxel: run-time error: cannot open file \"einc.tim\": Too many levels of symbolic links\n"},
        {"duxel.dat", [](const char* p) { fs::create_directory(p); },
         "duxel: run-time error: cannot read file \"DUXEL.DAT\": it is a directory, not a regular file\n"},
        {"duxel.dat", make_socket,
         "duxel: run-time error: cannot read file \"DUXEL.DAT\": it is a socket, not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.report);
        inputs("default.dat", "einc_8.tim");
        const std::string path = std::string("run/") + c.name;
        fs::remove(duxel::platform::find_existing(path));  // the input the plant stands in for
        c.plant(path.c_str());
        EXPECT_EQ(run(), 2);
        EXPECT_EQ(get("err.txt"), c.report);
    }
}

// ---- result files that cannot be written ----

TEST_F(engine_faults, a_result_file_that_cannot_be_written_is_reported_with_the_reason) {
    struct Case {
        const char* what;
        void (*plant)();  // in run/, after the inputs
        Streams streams;
        const char* report;
    };
    const Case cases[] = {
        {"a directory under a result name", [] { fs::create_directory("run/curload.FRQ"); }, usual_streams,
         "duxel: run-time error: cannot create file \"curload.FRQ\": Is a directory\n"},
        // 1,024 spectrum lines, written at the close; the console and the report fit the limit.
        {"a file size limit", [] {},
         [] {
             usual_streams();
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{4096, 4096};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         "duxel: run-time error: cannot write file \"EINC.FRQ\": File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs("default.dat", "einc_2048.tim");
        c.plant();
        EXPECT_EQ(run(c.streams), 2);
        EXPECT_EQ(get("err.txt"), c.report);
    }
}

// ---- reports that name the cause ----

// A waveform file of (time, value) pairs, "t v" one a line.
std::string waveform(const std::vector<std::pair<std::string, std::string>>& samples) {
    std::string text = "Waveform " + std::to_string(samples.size()) + " " + samples.back().first + "\n";
    for (const auto& [t, v] : samples) text += " " + t + " " + v + "\n";
    return text;
}

// `n` samples of value `v` at times 0, ..., 0 and then `t`.
std::string late_last_sample(int n, const std::string& t, const std::string& v) {
    std::vector<std::pair<std::string, std::string>> samples(std::size_t(n - 1), {"0", v});
    samples.push_back({t, v});
    return waveform(samples);
}

// `n` samples of value 1, equally spaced from 0 to `last` (s).
std::string uniform(int n, double last) {
    std::vector<std::pair<std::string, std::string>> samples;
    for (int i = 0; i < n; ++i) {
        char t[32];
        std::snprintf(t, sizeof t, "%.9g", last * i / (n - 1));
        samples.push_back({t, "1"});
    }
    return waveform(samples);
}

TEST_F(engine_faults, reports_name_the_cause_of_a_trap) {
    const std::string geometry =
        "duxel: the case data cannot be computed (check the line height, radius, angles and earth values)\n";
    const std::string large_df =
        "duxel: the frequency step DF = 1/T is too large for single precision (check the last time T in \"einc.tim\")\n";
    struct Case {
        const char* what;
        const char* case_file;
        std::string waveform;
        std::string report;
    };
    const Case cases[] = {
        {"frequencies beyond the single range", "default.dat", uniform(2048, 1e-38),
         "duxel: run-time error: floating-point overflow while forming the frequencies of \"EINC.FRQ\" from the "
         "frequency step DF\n" +
             large_df},
        {"wavelengths below the wire radius", "default.dat", uniform(8, 1e-38),
         "duxel: run-time error: floating-point overflow while carrying the Thevenin pair along the line, "
         "computing the response at frequency 1 of 4\n"
         "duxel: the frequency step DF = 1/T is too large: at this frequency the wavelength is below the wire radius "
         "(check the times in \"einc.tim\")\n"},
        {"DF beyond the single range", "default.dat", uniform(2, 1e-39),
         "duxel: run-time error: floating-point overflow while forming the frequency step DF = 1/T from the last "
         "time of \"einc.tim\"\n" +
             large_df},
        {"DT beyond the single range", "default.dat", waveform({{"-3E38", "1"}, {"3E38", "1"}}),
         "duxel: run-time error: floating-point overflow while forming the time step DT from the last two times "
         "of \"einc.tim\"\n"
         "duxel: the time step DT is too large for single precision (check the times in \"einc.tim\")\n"},
        {"a wave number below the single range", "default.dat", late_last_sample(8, "1E35", "1E-3"),
         "duxel: run-time error: invalid floating-point operation while carrying the Thevenin pair up a duxel, "
         "computing the response at frequency 1 of 4\n"
         "duxel: the frequency step DF = 1/T is too small for single precision: at this frequency the wave number "
         "underflows (check the last time T in \"einc.tim\")\n"},
        {"values too large to transform", "default.dat", late_last_sample(4, "3E-09", "3E38"),
         "duxel: run-time error: floating-point overflow while transforming the excitation waveform\n"
         "duxel: the transform leaves the single-precision range (check the values and times in \"einc.tim\")\n"},
        {"the line below its radius", "below_radius.dat", "einc_8.tim",
         "duxel: run-time error: invalid floating-point operation while computing the line's characteristic "
         "impedance and propagation constant, computing the response at frequency 1 of 4\n" +
             geometry},
        {"the line below its radius, at wavelengths below it", "below_radius.dat", uniform(8, 1e-38),
         "duxel: run-time error: invalid floating-point operation while computing the line's characteristic "
         "impedance and propagation constant, computing the response at frequency 1 of 4\n" +
             geometry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs(c.case_file, c.waveform);
        EXPECT_EQ(run(), 2);
        EXPECT_EQ(get("err.txt"), c.report);
    }
}

}  // namespace
