// Records, record files and the reader's file wrapper.
#include "records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_names.h"
#include "run_errors.h"

namespace duxel {
namespace {

constexpr std::size_t buffer_size = 1 << 16;  // a 16,384-line file in about ten writes
constexpr std::string_view line_end = "\r\n";

RecordFile* open_files = nullptr;  // the open RecordFiles, a doubly linked list

// Async-signal-safe: write(2) only. False when the text did not all go out.
bool write_all(int fd, const char* text, std::size_t n) noexcept {
    while (n > 0) {
        const ssize_t done = ::write(fd, text, n);
        if (done < 0 && errno == EINTR) continue;
        if (done == 0) errno = EIO;  // nothing written and no reason given
        if (done <= 0) return false;
        text += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

std::string why_not(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// What stands under a name that is no regular file.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

[[noreturn]] void no_regular_file(const std::string& name, mode_t mode) {
    run_error("cannot read file \"" + name + "\": it is " + kind_of(mode) + ", not a regular file");
}

// The descriptor of the file `name` denotes; anything but a regular file ends
// the run with a report that says what stands there.
int open_for_reading(const std::string& name) {
    std::filesystem::path path = platform::find_existing(name);
    if (path.empty()) path = platform::find_entry(name);
    if (path.empty()) end_of_file_error(name, 0, "the file does not exist");
    // The kind is told before the open: open(2) of a socket fails with ENXIO,
    // which would hide what stands there.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            end_of_file_error(name, 0, "the file does not exist (its name is a link to nothing)");
        if (error == ENOENT) end_of_file_error(name, 0, "the file does not exist");
        errno = error;
        run_error(why_not("cannot open file \"" + name + "\""));
    }
    if (!S_ISREG(st.st_mode)) no_regular_file(name, st.st_mode);
    // Non-blocking, and the kind checked again on the descriptor: the entry can
    // change after the stat, and a FIFO put there must be refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) end_of_file_error(name, 0, "the file does not exist");
    if (fd < 0) run_error(why_not("cannot open file \"" + name + "\""));
    if (::fstat(fd, &st) != 0) run_error(why_not("cannot read file \"" + name + "\""));
    if (!S_ISREG(st.st_mode)) no_regular_file(name, st.st_mode);
    return fd;
}

}  // namespace

// ---- record files ----

RecordFile::RecordFile(std::string_view name) : name_(name), buffer_(new char[buffer_size]) {
    // A new file in place of whatever stands under the name: a link planted
    // there is removed, never written through.
    fd_ = platform::create_replacing(name);
    if (fd_ < 0) run_error(why_not("cannot create file \"" + name_ + "\""));
    at_error_exit(RecordFile::flush_all);  // the files keep what was written
    next_ = open_files;
    if (next_) next_->prev_ = this;
    open_files = this;
}

RecordFile::~RecordFile() { close(); }

void RecordFile::write(std::string_view record) {
    if (used_ + record.size() + line_end.size() > buffer_size && !flush_buffer())
        run_error(why_not("cannot write file \"" + name_ + "\""));
    if (record.size() + line_end.size() > buffer_size) {  // a record longer than the buffer
        if (!write_all(fd_, record.data(), record.size()) || !write_all(fd_, line_end.data(), line_end.size()))
            run_error(why_not("cannot write file \"" + name_ + "\""));
        return;
    }
    std::memcpy(buffer_.get() + used_, record.data(), record.size());
    std::memcpy(buffer_.get() + used_ + record.size(), line_end.data(), line_end.size());
    used_ += record.size() + line_end.size();
}

void RecordFile::close() {
    if (fd_ < 0) return;
    // The first failure is the one reported: a write's, else the close's.
    int error = flush_buffer() ? 0 : errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (prev_) prev_->next_ = next_;
    else open_files = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    if (error != 0) {
        errno = error;
        run_error(why_not("cannot write file \"" + name_ + "\""));
    }
}

bool RecordFile::flush_buffer() noexcept {
    const bool ok = write_all(fd_, buffer_.get(), used_);
    used_ = 0;
    return ok;
}

void RecordFile::flush_all() noexcept {
    for (RecordFile* f = open_files; f; f = f->next_) f->flush_buffer();
}

// ---- record reader ----

RecordReader::RecordReader(std::string_view name) : name_(name), scanner_({}) {
    const int fd = open_for_reading(name_);
    // Read straight into the text, sized from the file's length (one extra byte
    // to see the end); a file that grows meanwhile is read to its end all the same.
    struct stat st;
    std::size_t room = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16;
    std::size_t used = 0;
    for (;;) {
        if (used == text_.size()) text_.resize(std::max(room, 2 * text_.size()));
        const ssize_t got = ::read(fd, text_.data() + used, text_.size() - used);
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) run_error(why_not("cannot read file \"" + name_ + "\""));
        used += static_cast<std::size_t>(got);
    }
    text_.resize(used);
    ::close(fd);
    scanner_ = RecordScanner(text_);
}

std::string RecordReader::read_text_field(std::size_t width) {
    std::string field;
    const read_outcome out = scanner_.read_text_field(width, field);
    if (out.status == read_status::end_of_file) end_of_file_error(name_, out.line, "a text line was expected");
    return field;
}

bool RecordReader::read_reals(std::span<float> items, bool eof_exit) {
    const read_outcome out = scanner_.read_reals(items);
    switch (out.status) {
    case read_status::done: return true;
    case read_status::bad_value: read_error(name_, out.line, out.text, out.why);
    case read_status::end_of_file:
        if (eof_exit) return false;
        end_of_file_error(name_, out.line, items.size() == 1 ? "a number was expected" : "more numbers were expected");
    }
    return false;
}

float RecordReader::read_real() {
    float value = 0;
    read_reals({&value, 1});
    return value;
}

// ---- records ----

std::string text_field(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

std::string free_form_record(std::string_view text) {
    std::string record = " ";
    return record.append(text);
}

std::string free_form_record(std::span<const float> values) {
    std::string record(1 + 16 * values.size(), ' ');
    char* out = record.data() + 1;
    for (std::size_t i = 0; i < values.size(); ++i) out = put_free_form_field(out, values[i], i == 0 ? 15 : 16);
    record.resize(static_cast<std::size_t>(out - record.data()));
    return record;
}

std::string free_form_record(float a, float b) {
    const float values[] = {a, b};
    return free_form_record(values);
}

}  // namespace duxel
