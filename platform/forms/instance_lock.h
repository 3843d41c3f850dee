// The single-instance rule: the running copy of a program holds an exclusive
// lock on its own program file. The system drops the lock when the process
// ends in any way, a crash included, so no stale lock can remain.
#pragma once

#include <QString>

namespace duxel::forms {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock on `programFile`; false when
    // another process holds it. A file that cannot be opened gives true: the
    // rule then cannot be enforced, and refusing to run would be worse.
    bool acquire(const QString& programFile);
    void release();

private:
    int m_fd = -1;
};

// The file of the running program, read from the system, before any Qt object exists.
QString runningProgramFile();

}  // namespace duxel::forms
