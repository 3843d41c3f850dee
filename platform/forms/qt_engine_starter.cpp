#include "qt_engine_starter.h"

#include "failure.h"
#include "file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace duxel::forms {

namespace {

Failure notFound() { return Failure(FileNotFound, QStringLiteral("File not found")); }
Failure notStartable() { return Failure(PathFileAccessError, QStringLiteral("Path/File access error")); }

// Output taken in at a time: an engine (or a command it runs) that writes
// without end must not hold the window events up.
constexpr qsizetype readingLimit = 256 * 1024;
// No pipe holds more than this (the system's largest pipe size): at the
// engine's end, what it wrote is all read within it.
constexpr qsizetype pipeCapacityLimit = 1024 * 1024;

void closeOnce(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A pipe whose ends are closed at the engine's exec and lie above the standard
// descriptors (so that putting one in their place is a real copy).
struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw notStartable();
        read = aboveStandard(fds[0]);
        write = aboveStandard(fds[1]);
        if (read < 0 || write < 0) {
            closeOnce(read);
            closeOnce(write);
            throw notStartable();
        }
    }
    ~Pipe() {
        closeOnce(read);
        closeOnce(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    // The descriptor itself, or a copy above them (-1 when there is none).
    static int aboveStandard(int fd) {
        if (fd > STDERR_FILENO) return fd;
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        return moved;
    }
    // The driver's end, no longer closed with the pipe.
    static int take(int& end) {
        const int fd = end;
        end = -1;
        return fd;
    }
};

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Frees the spawn attributes and file actions on every way out.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// Standard input from `input`, standard output and error both into `output`,
// in `directory`, and no other descriptor of the driver's (its instance lock
// among them: an engine that outlives the driver must not hold it). The engine's run time traps its own signals: it
// starts with none blocked and the default action for those the driver's libraries may have changed. SIGPIPE stays
// ignored (see QtEngineStarter).
void prepare(SpawnSetup& setup, const Pipe& input, const Pipe& output, const QByteArray& directory) {
    if (posix_spawn_file_actions_adddup2(&setup.actions, input.read, STDIN_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, output.write, STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, output.write, STDERR_FILENO) != 0 ||
        posix_spawn_file_actions_addchdir_np(&setup.actions, directory.constData()) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1) != 0)
        throw notStartable();
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGFPE}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

std::filesystem::path findProgram(const QString& programInformationFile, const QString& directory) {
    const QString programName = QFileInfo(programInformationFile).completeBaseName();
    if (programName.isEmpty()) throw notFound();
    const std::filesystem::path program = platform::find_existing(QDir(directory).filePath(programName).toStdString());
    struct stat info {};
    if (program.empty() || ::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw notFound();
    return program;
}

}  // namespace

// ---- one started engine ----

QtEngineProcess::QtEngineProcess(pid_t pid, int input, int output)
    : m_pid(pid), m_input(input), m_output(output), m_processHandle(int(::syscall(SYS_pidfd_open, pid, 0))) {
    setNonBlocking(m_input);
    setNonBlocking(m_output);
    m_outputNotifier = std::make_unique<QSocketNotifier>(m_output, QSocketNotifier::Read);
    connect(m_outputNotifier.get(), &QSocketNotifier::activated, this, &QtEngineProcess::outputReady);
    // Without a process descriptor (a kernel before 5.3) the end of the
    // engine's output stands for its end.
    if (m_processHandle >= 0) {
        m_endNotifier = std::make_unique<QSocketNotifier>(m_processHandle, QSocketNotifier::Read);
        connect(m_endNotifier.get(), &QSocketNotifier::activated, this, [this] { finish(false); });
    }
}

QtEngineProcess::~QtEngineProcess() {
    m_outputNotifier.reset();
    m_inputNotifier.reset();
    m_endNotifier.reset();
    closeOnce(m_input);
    closeOnce(m_output);
    closeOnce(m_processHandle);
}

bool QtEngineProcess::readOutput(qsizetype limit) {
    QByteArray bytes;
    bool open = true;
    char buffer[16384];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        open = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        break;
    }
    if (!bytes.isEmpty()) emit output(bytes);
    return open;
}

void QtEngineProcess::outputReady() {
    if (readOutput(readingLimit)) return;
    m_outputNotifier.reset();
    closeOnce(m_output);
    if (m_processHandle < 0) finish(true);
}

void QtEngineProcess::write(const QByteArray& bytes) {
    if (m_ended || m_input < 0) return;
    m_pending += bytes;
    inputReady();
}

void QtEngineProcess::inputReady() {
    while (!m_pending.isEmpty()) {
        const ssize_t put = ::write(m_input, m_pending.constData(), size_t(m_pending.size()));
        if (put > 0) {
            m_pending.remove(0, put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The engine reads its input only in a pause: the rest goes when there is room.
            if (!m_inputNotifier) {
                m_inputNotifier = std::make_unique<QSocketNotifier>(m_input, QSocketNotifier::Write);
                connect(m_inputNotifier.get(), &QSocketNotifier::activated, this, &QtEngineProcess::inputReady);
            }
            m_inputNotifier->setEnabled(true);
            return;
        } else {
            closeInput();  // the engine has closed its input (EPIPE): nothing more can go
            return;
        }
    }
    if (m_inputNotifier) m_inputNotifier->setEnabled(false);
}

void QtEngineProcess::closeInput() {
    m_inputNotifier.reset();
    m_pending.clear();
    closeOnce(m_input);
}

void QtEngineProcess::finish(bool block) {
    if (m_ended) return;
    int status = 0;
    pid_t got;
    do got = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0) return;  // a spurious wake: still running
    if (got == m_pid) {
        m_end.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
        m_end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    } else {
        m_end.exitStatus = EngineEnd::unknown;  // reaped by someone else: its files are not trusted
    }
    // What the engine wrote before it ended is all in the pipe now. Output of
    // programs it left running belongs to no run: its pipe is closed.
    if (m_output >= 0) readOutput(pipeCapacityLimit);
    m_outputNotifier.reset();
    m_endNotifier.reset();
    closeOnce(m_output);
    closeOnce(m_processHandle);
    closeInput();
    m_ended = true;
    emit ended();
}

void QtEngineProcess::waitForEnd() {
    closeInput();
    while (!m_ended) {
        if (m_processHandle < 0 && m_output < 0) return finish(true);
        pollfd watched[2];
        nfds_t count = 0;
        if (m_output >= 0) watched[count++] = {m_output, POLLIN, 0};
        if (m_processHandle >= 0) watched[count++] = {m_processHandle, POLLIN, 0};
        if (::poll(watched, count, -1) < 0) {
            if (errno == EINTR) continue;
            return finish(true);
        }
        for (nfds_t i = 0; i < count && !m_ended; ++i) {
            if (watched[i].revents == 0) continue;
            if (watched[i].fd == m_processHandle) finish(false);
            else outputReady();
        }
    }
}

// ---- the starter ----

QtEngineStarter::QtEngineStarter() { std::signal(SIGPIPE, SIG_IGN); }

EngineProcess& QtEngineStarter::start(const QString& programInformationFile, const QString& directory) {
    const std::string path = findProgram(programInformationFile, directory).string();
    Pipe input, output;
    SpawnSetup setup;
    prepare(setup, input, output, QFile::encodeName(directory.isEmpty() ? QDir::currentPath() : directory));
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv, environ) != 0) throw notStartable();
    // Engines that have ended are of no further use; one still running (left
    // by a run that was abandoned) is kept until it has been reaped.
    std::erase_if(m_processes, [](const auto& p) { return !p->running(); });
    m_processes.push_back(std::make_unique<QtEngineProcess>(pid, Pipe::take(input.write), Pipe::take(output.read)));
    return *m_processes.back();
}

}  // namespace duxel::forms
