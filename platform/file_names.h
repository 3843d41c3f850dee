// File names as both programs use them: letter case does not matter and
// trailing blanks are ignored, so "CURLOAD.TIM", "curload.tim " and
// "curload.tim" name one file. Linux is case-sensitive; these functions
// resolve the last component of a name against what the directory holds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace duxel::platform {

// The name with trailing blanks removed (the only normalisation the rule makes).
std::string trim_trailing_blanks(std::string_view name);

// True when two file names (last components) name one file under the rule.
bool same_file_name(std::string_view a, std::string_view b);

// The existing file that `name` denotes, or an empty path when there is none.
// `name` may carry a directory part; only its last component is matched
// without regard to case. An exact match wins over a case-insensitive one.
std::filesystem::path find_existing(std::string_view name);

// The entry of any kind that `name` denotes (a directory, a FIFO, a device, a
// link to nothing), an exact spelling first; empty when there is none. It tells
// why find_existing found no file.
std::filesystem::path find_entry(std::string_view name);

// The path to create when `name` is written: the existing file it denotes,
// or the name as spelled (trailing blanks removed) when there is none.
std::filesystem::path path_for_writing(std::string_view name);

// Removes every file that `name` denotes except `keep`, so that a name written
// under one spelling leaves exactly one file behind. Symbolic links of other
// spellings go too (the links, never what they point to).
void remove_other_spellings(std::string_view name, const std::filesystem::path& keep);

// ---- fixed names, replaced and never written through ----
//
// A program's own fixed names (the engine's results, the driver's "duxel.dat"
// and "einc.tim") are replaced whole: whatever stands under the name in any
// spelling (a file, a symbolic link, dangling or not, a second hard link of
// some other file, a FIFO) is removed or renamed over, so that no write lands
// outside the directory or in another file. A directory under the name is left
// alone and fails the write. An existing entry's spelling is kept.

// Creates `name` as a new, empty regular file in place of what the name
// denotes. Returns the descriptor (write-only, close-on-exec), or -1 with errno.
int create_replacing(std::string_view name);

// A file written beside a fixed name to replace it whole. Where the file system
// allows, it has no name until it is put in place, so a writer killed meanwhile
// leaves nothing behind; elsewhere it has a fresh name of its own beside the target.
struct TemporaryFile {
    int fd = -1;                 // write-only, close-on-exec; -1 when none is open
    std::filesystem::path path;  // the temporary's name; empty while it has none
};

// Creates the temporary file beside the file `name` denotes, never through a
// link, with the permissions of the regular file it is to replace, if any.
// False, with errno set, when it cannot be created.
bool create_temporary_beside(std::string_view name, TemporaryFile& temp);

// Puts `temp` in place of what `name` denotes and closes it, then removes the
// other spellings. False, with errno set, when that fails; the temporary is then
// removed and the old file stays.
bool replace_with_temporary(TemporaryFile& temp, std::string_view name);

// Closes and removes the temporary file; what `name` denotes stays as it was.
void discard_temporary(TemporaryFile& temp);

// Writes all `size` bytes, going on after signals. False, with errno set, when a write fails.
bool write_all(int fd, const void* data, std::size_t size);

// Deletes the file that `name` denotes. False when there is none or it cannot
// be removed.
bool delete_file(std::string_view name);

// Removes every entry of `directory` that one of `names` denotes, in every
// spelling (files, links, FIFOs; never what a link points to), in one listing,
// so that what stands under those names afterwards was put there by a later
// writer. True when none is left, or none was there. False, with errno set,
// when the directory cannot be read (`failed` is names.size()) or an entry
// cannot be removed (a directory under the name; `failed` is the index of its
// name, and the other entries are removed still).
bool remove_every_spelling(const std::filesystem::path& directory, std::span<const std::string_view> names,
                           std::size_t& failed);

// Copies `from` to `to`, replacing the target whatever the case of its name,
// never writing through a link that stands under it. False, with errno set,
// when the source is missing (ENOENT) or the copy fails; a failed copy leaves
// the old target in place.
bool copy_file(std::string_view from, std::string_view to);

// ---- seams for tests ----

// False makes the temporary files named from the start, as on a file system
// without unnamed files; true (the default) lets them be unnamed where possible.
void set_unnamed_temporaries(bool allowed);

// A nonzero error number makes every write_all fail with it (ENOSPC: a full
// disk); 0 lets the writes through again.
void set_write_failure(int error);

}  // namespace duxel::platform
