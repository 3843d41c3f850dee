// File names as both programs use them: letter case does not matter and
// trailing blanks are ignored, so "CURLOAD.TIM", "curload.tim " and
// "curload.tim" name one file. Linux is case-sensitive; these functions
// resolve the last component of a name against what the directory holds.
#pragma once

#include <filesystem>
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

// The path to create when `name` is written: the existing file it denotes,
// or the name as spelled (trailing blanks removed) when there is none.
std::filesystem::path path_for_writing(std::string_view name);

// Removes every file that `name` denotes except `keep`, so that a name written
// under one spelling leaves exactly one file behind.
void remove_other_spellings(std::string_view name, const std::filesystem::path& keep);

// Deletes the file that `name` denotes. False when there is none or it cannot
// be removed.
bool delete_file(std::string_view name);

// Copies `from` to `to`, replacing the target whatever the case of its name.
// False when the source is missing or the copy fails; a failed copy leaves
// the old target in place.
bool copy_file(std::string_view from, std::string_view to);

}  // namespace duxel::platform
