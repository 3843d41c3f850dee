// The engine starter of the program: the engine is a child process that runs
// with no arguments in the application directory and is watched by polling.
#pragma once

#include "engine_starter.h"

#include <map>

#include <sys/types.h>

namespace duxel::forms {

class QtEngineStarter : public EngineStarter {
public:
    // The program is the one the program information file names: its name
    // without the extension ("duxel.PIF" starts "duxel"), found in `directory`
    // under the file-name rule. Its standard input is the null device, so a
    // console pause reads an empty reply and goes on; its output goes where
    // the driver's goes. FileNotFound when there is no such program,
    // PathFileAccessError when it cannot be started.
    int start(const QString& programInformationFile, const QString& directory) override;
    // 1 while the instance runs, 0 once it has ended (or was never started).
    int usage(int instance) override;

private:
    std::map<int, pid_t> m_running;  // instance -> process
    int m_lastInstance = 0;
};

}  // namespace duxel::forms
