/*
 * Gathers written bytes in memory, spills them to a temporary file, and on commit flushes, syncs
 * and swaps that file in under the name. A successful open() must come first: write() and commit()
 * return false while the temporary's descriptor is negative. The first failure sticks until the
 * next open(), so a caller may write everything and check commit() alone.
 */
#include "replacing_file.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace duxel::forms {
namespace {

constexpr qsizetype bufferSize = 1 << 16;

}  // namespace

ReplacingFile::ReplacingFile(const QString& name) : m_name(name) {}

ReplacingFile::~ReplacingFile() { cancelWriting(); }

void ReplacingFile::fail(int error) {
    if (!m_failed) m_error = QString::fromLocal8Bit(std::strerror(error));
    m_failed = true;
}

bool ReplacingFile::open() {
    cancelWriting();
    m_failed = false;
    m_error.clear();
    if (!platform::create_temporary_beside(m_name.toStdString(), m_temp)) {
        fail(errno);
        return false;
    }
    m_buffer.reserve(bufferSize);
    return true;
}

bool ReplacingFile::flush() {
    if (!m_failed && !platform::write_all(m_temp.fd, m_buffer.constData(), std::size_t(m_buffer.size()))) fail(errno);
    m_buffer.clear();
    return !m_failed;
}

bool ReplacingFile::write(const QByteArray& bytes) {
    if (m_temp.fd < 0 || m_failed) return false;
    m_buffer += bytes;
    // Goes to the file only once 65536 bytes or more have gathered: 65000 buffered plus 1000 new
    // makes 66000, all written in one flush.
    return m_buffer.size() < bufferSize || flush();
}

bool ReplacingFile::commit() {
    if (m_temp.fd < 0) return false;
    // On the disk before it is put in place, so that a crash leaves the old file or the new one.
    if (flush() && ::fsync(m_temp.fd) != 0 && errno != EINVAL) fail(errno);
    if (m_failed) {
        cancelWriting();
        return false;
    }
    if (!platform::replace_with_temporary(m_temp, m_name.toStdString())) {
        fail(errno);
        return false;
    }
    return true;
}

void ReplacingFile::cancelWriting() {
    platform::discard_temporary(m_temp);
    m_buffer.clear();
}

}  // namespace duxel::forms
