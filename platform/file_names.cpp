#include "file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <random>
#include <system_error>

namespace duxel::platform {
namespace fs = std::filesystem;

namespace {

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
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
}

}  // namespace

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

int create_temporary_beside(std::string_view name, fs::path& temp) {
    const fs::path target = path_for_replacing(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = temporary_name(target);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        // A file replaced keeps its permissions; what a link points to is not ours.
        struct stat old;
        if (fd >= 0 && ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
        return fd;
    }
    return -1;
}

bool replace_with_temporary(const fs::path& temp, std::string_view name) {
    const fs::path target = path_for_replacing(name);
    // rename(2) replaces a link under the name itself, never what it points to.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    remove_other_spellings(name, target);
    return true;
}

bool delete_file(std::string_view name) {
    fs::path existing = find_existing(name);
    if (existing.empty()) return false;
    std::error_code ec;
    return fs::remove(existing, ec) && !ec;
}

bool copy_file(std::string_view from, std::string_view to) {
    const fs::path source = find_existing(from);
    if (source.empty()) return false;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // Copy beside the target, then rename over it: a failed copy never
    // leaves a half-written target behind.
    fs::path temp;
    const int out = create_temporary_beside(to, temp);
    bool copied = out >= 0 && copy_bytes(in, out);
    ::close(in);
    if (out >= 0) copied = ::close(out) == 0 && copied;
    if (!copied) {
        if (out >= 0) ::unlink(temp.c_str());
        return false;
    }
    return replace_with_temporary(temp, to);
}

}  // namespace duxel::platform
