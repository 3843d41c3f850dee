#include "qt_engine_starter.h"

#include "failure.h"
#include "file_names.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace duxel::forms {

namespace {

Failure notFound() { return Failure(FileNotFound, QStringLiteral("File not found")); }
Failure notStartable() { return Failure(PathFileAccessError, QStringLiteral("Path/File access error")); }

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

}  // namespace

int QtEngineStarter::start(const QString& programInformationFile, const QString& directory) {
    const QString programName = QFileInfo(programInformationFile).completeBaseName();
    if (programName.isEmpty()) throw notFound();
    const std::filesystem::path program =
        platform::find_existing(QDir(directory).filePath(programName).toStdString());
    struct stat info {};
    if (program.empty() || ::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw notFound();

    SpawnSetup setup;
    const QByteArray workingDirectory = QFile::encodeName(directory.isEmpty() ? QDir::currentPath() : directory);
    if (posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.constData()) != 0)
        throw notStartable();
    // The engine's run time traps its own signals: it starts with none blocked and
    // the default action for those the driver's libraries may have changed.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGFPE}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv, environ) != 0)
        throw notStartable();
    // Instances are small positive numbers, as the handles they stand for were.
    m_lastInstance = m_lastInstance % 32767 + 1;
    m_running[m_lastInstance] = pid;
    return m_lastInstance;
}

int QtEngineStarter::usage(int instance) {
    const auto it = m_running.find(instance);
    if (it == m_running.end()) return 0;
    int status = 0;
    const pid_t got = ::waitpid(it->second, &status, WNOHANG);
    if (got == 0) return 1;
    // Ended (and now reaped), or no longer our child: either way it runs no more.
    if (got < 0 && errno == EINTR) return 1;
    m_running.erase(it);
    return 0;
}

}  // namespace duxel::forms
