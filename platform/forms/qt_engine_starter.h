// The engine starter of the program: the engine is a child process that runs
// with no arguments in the application directory, its console on pipes the
// driver reads and writes, its end learned from a process file descriptor.
#pragma once

#include "engine_starter.h"

#include <memory>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;

namespace duxel::forms {

class QtEngineProcess : public EngineProcess {
    Q_OBJECT
public:
    // Takes over the process and the driver's ends of its pipes (non-blocking).
    QtEngineProcess(pid_t pid, int input, int output);
    // Closes the driver's ends: the engine reads the end of its input and runs on.
    ~QtEngineProcess() override;

    bool running() const override { return !m_ended; }
    EngineEnd end() const override { return m_end; }
    void write(const QByteArray& bytes) override;
    void waitForEnd() override;

private:
    // Reads what the pipe holds, at most `limit` bytes, and passes it on in
    // one piece; false once the pipe has ended.
    bool readOutput(qsizetype limit);
    void outputReady();
    void inputReady();
    // The process has ended (or will, once its output ends): reaps it, passes
    // on its last output, and says so.
    void finish(bool block);
    void closeInput();

    pid_t m_pid;
    int m_input, m_output, m_processHandle;
    QByteArray m_pending;  // input the pipe had no room for yet
    std::unique_ptr<QSocketNotifier> m_outputNotifier, m_inputNotifier, m_endNotifier;
    bool m_ended = false;
    EngineEnd m_end;
};

class QtEngineStarter : public EngineStarter {
public:
    // The driver ignores SIGPIPE from here on: a write to an engine that has
    // ended fails instead of ending the driver, and every engine started
    // inherits it, so that the driver's end cannot kill an engine through
    // its console.
    QtEngineStarter();

    // The program is the one the program information file names: its name
    // without the extension ("duxel.PIF" starts "duxel"), found in `directory`
    // under the file-name rule. FileNotFound when there is no such program,
    // PathFileAccessError when it cannot be started.
    EngineProcess& start(const QString& programInformationFile, const QString& directory) override;

private:
    std::vector<std::unique_ptr<QtEngineProcess>> m_processes;  // the last one started, and any still running
};

}  // namespace duxel::forms
