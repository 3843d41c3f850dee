// The standard descriptors of a program started with some of them closed (as
// some launchers start programs): the first file or connection the program
// opens would take the place of a closed one, and what is written to standard
// output or error would land in it.
#pragma once

namespace duxel::platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; call it
// before anything else is opened. Without /dev/null (a bare chroot) the root
// directory holds the place: reads and writes on it fail.
void open_closed_standard_descriptors() noexcept;

}  // namespace duxel::platform
