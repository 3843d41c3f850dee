// The driver program: its standard descriptors, the single-instance rule, then the main window.
#pragma once

namespace duxel::driver {

// Runs duxelwin in the directory of its program file; returns the exit status.
// A driver started in a directory where one runs, under whatever program name,
// returns 0 at once, before any window is made or any file is read; one whose
// directory cannot be opened and locked returns 1 with a line on standard error.
int runDriver(int argc, char** argv);

}  // namespace duxel::driver
