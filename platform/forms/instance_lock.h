// The single-instance rule: one driver per application directory. The running
// driver holds an exclusive lock on the directory itself, so that every driver
// started there sees it, whatever its program file is called and whether that
// file was replaced meanwhile; no lock file is left behind. The system drops
// the lock when the process ends in any way, a crash included, so no stale
// lock can remain.
#pragma once

#include <QString>

namespace duxel::forms {

class InstanceLock {
public:
    enum Outcome {
        Acquired,       // this process now holds the lock
        HeldByAnother,  // another process holds it
        Unavailable,    // the directory cannot be opened or locked (see error())
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome acquire(const QString& directory);
    void release();
    // The errno of the last Unavailable outcome.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// The directory of the running program's file, read from the system before
// any Qt object exists; empty when the system does not tell.
QString runningProgramDirectory();

}  // namespace duxel::forms
