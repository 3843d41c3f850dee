#include "file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

namespace duxel::platform {
namespace fs = std::filesystem;

namespace {

// What the test seams set (set_unnamed_temporaries, set_write_failure).
bool unnamed_allowed = true;
int injected_write_error = 0;

struct SplitName {
    fs::path dir;      // empty for the current directory
    std::string leaf;  // last component, trailing blanks removed
};

SplitName split(std::string_view name) {
    fs::path p(trim_trailing_blanks(name));
    return {p.parent_path(), p.filename().string()};
}

fs::path listing_dir(const fs::path& dir) { return dir.empty() ? fs::path(".") : dir; }

// Calls `visit`(leaf, entry) for each entry of the directory that the name's
// last component denotes under the rule.
template <class Visit> void for_each_spelling(const SplitName& s, Visit visit) {
    std::error_code ec;
    for (fs::directory_iterator it(listing_dir(s.dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (same_file_name(leaf, s.leaf)) visit(leaf, *it);
    }
}

// The entry of the name whose kind `accept` takes (from its lstat type): the
// exact spelling first, else the first in byte order, so that the choice does
// not depend on the listing (several spellings can exist side by side on Linux).
template <class Accept> fs::path find_spelling(std::string_view name, Accept accept) {
    const SplitName s = split(name);
    if (s.leaf.empty()) return {};
    std::error_code ec;
    const fs::path exact = s.dir / s.leaf;
    if (accept(exact, fs::symlink_status(exact, ec).type())) return exact;
    fs::path found;
    for_each_spelling(s, [&](const std::string& leaf, const fs::directory_entry& e) {
        std::error_code ignored;
        if (!accept(e.path(), e.symlink_status(ignored).type())) return;
        if (found.empty() || leaf < found.filename().string()) found = s.dir / leaf;
    });
    return found;
}

bool is_regular(const fs::path& p, fs::file_type type) {
    std::error_code ec;
    return type == fs::file_type::regular || (type == fs::file_type::symlink && fs::is_regular_file(p, ec));
}
bool is_any(const fs::path&, fs::file_type type) {
    return type != fs::file_type::not_found && type != fs::file_type::none;
}
bool is_replaceable(const fs::path& p, fs::file_type type) {
    return is_any(p, type) && type != fs::file_type::directory;
}

// What a fixed name is replaced at: its entry that is no directory, or the name as spelled.
fs::path path_for_replacing(std::string_view name) {
    fs::path existing = find_spelling(name, is_replaceable);
    if (!existing.empty()) return existing;
    const SplitName s = split(name);
    return s.dir / s.leaf;
}

// "duxel.dat.tmp" and six random letters and digits.
fs::path temporary_name(const fs::path& target) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}() ^ static_cast<unsigned>(::getpid())};
    std::string suffix = ".tmp";
    for (int i = 0; i < 6; ++i) suffix += letters[random() % (sizeof letters - 1)];
    fs::path temp = target;
    return temp += suffix;
}

bool copy_bytes(int from, int to) {
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        if (!write_all(to, buffer.data(), static_cast<std::size_t>(got))) return false;
    }
}

fs::path descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file of no name in the target's directory. Without /proc it could not be
// named later: then -1 with EOPNOTSUPP, as where the file system has none.
int open_unnamed(const fs::path& target) {
    const int fd = ::open(listing_dir(target.parent_path()).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    struct stat entry;
    if (fd < 0 || ::lstat(descriptor_path(fd).c_str(), &entry) == 0) return fd;
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
}

// How open(2) tells that the file system (or the kernel) has no unnamed files.
bool lacks_unnamed_files(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

int create_named(const fs::path& target, fs::path& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporary_name(target);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

// linkat(2) never replaces an entry and never follows a link under the new name.
bool link_unnamed(int fd, const fs::path& path) {
    return ::linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Names an unnamed file: the target itself when nothing stands there, else a
// fresh name beside it that is renamed over it at once.
bool name_unnamed(TemporaryFile& temp, const fs::path& target) {
    struct stat entry;
    if (::lstat(target.c_str(), &entry) != 0 && errno == ENOENT) {
        if (link_unnamed(temp.fd, target)) {
            temp.path = target;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = temporary_name(target);
        if (link_unnamed(temp.fd, name)) {
            temp.path = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Removes the temporary; errno stays that of the failure.
bool fail_temporary(TemporaryFile& temp) {
    const int error = errno;
    discard_temporary(temp);
    errno = error;
    return false;
}

}  // namespace

// Cuts only the space character, not tabs. A name of blanks alone finds no last character (npos)
// and becomes empty, which find_existing answers with an empty path.
std::string trim_trailing_blanks(std::string_view name) {
    auto end = name.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1));
}

bool same_file_name(std::string_view a, std::string_view b) {
    std::string x = trim_trailing_blanks(a), y = trim_trailing_blanks(b);
    // The letters A to Z alone, whatever the C locale: std::tolower would follow the
    // driver's (set from the user's), where in a Turkish one "EINC.TIM" is not "einc.tim".
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [&](char c, char d) { return lower(c) == lower(d); });
}

fs::path find_existing(std::string_view name) { return find_spelling(name, is_regular); }

fs::path find_entry(std::string_view name) { return find_spelling(name, is_any); }

fs::path path_for_writing(std::string_view name) {
    fs::path existing = find_existing(name);
    if (!existing.empty()) return existing;
    SplitName s = split(name);
    return s.dir / s.leaf;
}

void remove_other_spellings(std::string_view name, const fs::path& keep) {
    const std::string kept = keep.filename().string();
    for_each_spelling(split(name), [&](const std::string& leaf, const fs::directory_entry& e) {
        std::error_code ec;
        const fs::file_type type = e.symlink_status(ec).type();
        if (leaf == kept || (type != fs::file_type::regular && type != fs::file_type::symlink)) return;
        fs::remove(e.path(), ec);
    });
}

int create_replacing(std::string_view name) {
    const fs::path path = path_for_replacing(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    // Exclusive: a link planted since the unlink fails the creation instead of being followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    remove_other_spellings(name, path);
    return fd;
}

bool create_temporary_beside(std::string_view name, TemporaryFile& temp) {
    temp = {};
    const fs::path target = path_for_replacing(name);
    temp.fd = unnamed_allowed ? open_unnamed(target) : -1;
    if (temp.fd < 0 && unnamed_allowed && !lacks_unnamed_files(errno)) return false;
    if (temp.fd < 0) temp.fd = create_named(target, temp.path);
    if (temp.fd < 0) return false;
    // A file replaced keeps its permissions; what a link points to is not ours.
    struct stat old;
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(temp.fd, old.st_mode & 07777);
    return true;
}

bool replace_with_temporary(TemporaryFile& temp, std::string_view name) {
    const fs::path target = path_for_replacing(name);
    // A name only now: a writer killed before this left nothing behind.
    if (temp.path.empty() && !name_unnamed(temp, target)) return fail_temporary(temp);
    if (::close(std::exchange(temp.fd, -1)) != 0) return fail_temporary(temp);
    // rename(2) replaces a link under the name itself, never what it points to.
    if (temp.path != target && ::rename(temp.path.c_str(), target.c_str()) != 0) return fail_temporary(temp);
    temp.path.clear();
    remove_other_spellings(name, target);
    return true;
}

void discard_temporary(TemporaryFile& temp) {
    if (temp.fd >= 0) ::close(temp.fd);
    if (!temp.path.empty()) ::unlink(temp.path.c_str());
    temp = {};
}

bool write_all(int fd, const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        if (injected_write_error) {
            errno = injected_write_error;
            return false;
        }
        const ssize_t put = ::write(fd, next, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        next += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool delete_file(std::string_view name) {
    fs::path existing = find_existing(name);
    if (existing.empty()) return false;
    std::error_code ec;
    return fs::remove(existing, ec) && !ec;
}

bool remove_every_spelling(const fs::path& directory, std::span<const std::string_view> names, std::size_t& failed) {
    std::vector<std::string> leaves;
    for (std::string_view name : names) leaves.push_back(trim_trailing_blanks(name));
    // Listed first, removed after: a directory's listing is not changed under its reader.
    std::vector<std::pair<fs::path, std::size_t>> found;
    std::error_code ec;
    for (fs::directory_iterator it(listing_dir(directory), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        for (std::size_t i = 0; i < leaves.size(); ++i)
            if (!leaves[i].empty() && same_file_name(leaf, leaves[i])) found.emplace_back(it->path(), i);
    }
    failed = names.size();
    if (ec) {
        errno = ec.value();
        return false;
    }
    int error = 0;
    for (const auto& [path, i] : found) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT || error != 0) continue;
        failed = i;
        error = errno;
    }
    errno = error;
    return error == 0;
}

bool copy_file(std::string_view from, std::string_view to) {
    const fs::path source = find_existing(from);
    if (source.empty()) {
        errno = ENOENT;
        return false;
    }
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // Copy beside the target, then put the copy in its place: a failed copy
    // never leaves a half-written target behind.
    TemporaryFile temp;
    const bool copied = create_temporary_beside(to, temp) && copy_bytes(in, temp.fd);
    const int error = errno;
    ::close(in);
    errno = error;
    if (!copied) return fail_temporary(temp);
    return replace_with_temporary(temp, to);
}

void set_unnamed_temporaries(bool allowed) { unnamed_allowed = allowed; }

void set_write_failure(int error) { injected_write_error = error; }

}  // namespace duxel::platform
