/*
 * Maps names whose letter case and trailing blanks do not count onto real directory entries. A
 * lookup splits the name into a directory part, used as spelled, and a last component, compared
 * with the directory's listing. Writing takes its path from path_for_writing, which reuses an
 * existing spelling, and then calls remove_other_spellings so that one file remains. Nothing is
 * kept between calls, so lookups read the disk afresh.
 */
#include "file_names.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unistd.h>

namespace duxel::platform {
namespace fs = std::filesystem;

namespace {

struct SplitName {
    fs::path dir;       // empty for the current directory
    std::string leaf;   // last component, trailing blanks removed
};

SplitName split(std::string_view name) {
    fs::path p(trim_trailing_blanks(name));
    return {p.parent_path(), p.filename().string()};
}

fs::path listing_dir(const fs::path& dir) { return dir.empty() ? fs::path(".") : dir; }

}  // namespace

// Cuts only the space character, not tabs. A name of blanks alone finds no last character (npos)
// and becomes empty, which find_existing answers with an empty path.
std::string trim_trailing_blanks(std::string_view name) {
    auto end = name.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1));
}

bool same_file_name(std::string_view a, std::string_view b) {
    std::string x = trim_trailing_blanks(a), y = trim_trailing_blanks(b);
    // The unsigned char parameters matter: tolower is undefined for the negative values that bytes
    // above 127 can have as plain char.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](unsigned char c, unsigned char d) {
        return std::tolower(c) == std::tolower(d);
    });
}

fs::path find_existing(std::string_view name) {
    SplitName s = split(name);
    if (s.leaf.empty()) return {};
    std::error_code ec;
    fs::path exact = s.dir / s.leaf;
    // A directory of this name does not count as a match, and the scan below skips directories
    // too.
    if (fs::is_regular_file(exact, ec)) return exact;
    fs::path found;
    for (fs::directory_iterator it(listing_dir(s.dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string leaf = it->path().filename().string();
        if (!same_file_name(leaf, s.leaf) || !it->is_regular_file(ec)) continue;
        // Several spellings can exist side by side on Linux: take the first
        // in byte order so that the choice does not depend on the listing.
        if (found.empty() || leaf < found.filename().string()) found = s.dir / leaf;
    }
    return found;
}

fs::path path_for_writing(std::string_view name) {
    fs::path existing = find_existing(name);
    if (!existing.empty()) return existing;
    SplitName s = split(name);
    return s.dir / s.leaf;
}

void remove_other_spellings(std::string_view name, const fs::path& keep) {
    SplitName s = split(name);
    std::error_code ec;
    for (fs::directory_iterator it(listing_dir(s.dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string leaf = it->path().filename().string();
        // The comparison with `keep` is byte for byte: keeping "a.tim" removes "A.TIM" beside it.
        if (same_file_name(leaf, s.leaf) && leaf != keep.filename().string() && it->is_regular_file(ec)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool delete_file(std::string_view name) {
    fs::path existing = find_existing(name);
    if (existing.empty()) return false;
    std::error_code ec;
    return fs::remove(existing, ec) && !ec;
}

bool copy_file(std::string_view from, std::string_view to) {
    fs::path source = find_existing(from);
    if (source.empty()) return false;
    fs::path target = path_for_writing(to);
    // Copy beside the target, then rename over it: a failed copy never
    // leaves a half-written target behind.
    fs::path temp = target;
    // The process number keeps two programs copying to one target from sharing a temporary file.
    temp += ".tmp" + std::to_string(::getpid());
    std::error_code ec;
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    // Comes after the rename, so a failed copy has removed no other spelling.
    remove_other_spellings(to, target);
    return true;
}

}  // namespace duxel::platform
