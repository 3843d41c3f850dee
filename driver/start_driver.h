// The driver program: the single-instance rule, then the main window.
#pragma once

namespace duxel::driver {

// Runs duxelwin; returns the exit status. A second copy started while one runs
// returns 0 at once, before any window is made or any file is read.
int runDriver(int argc, char** argv);

}  // namespace duxel::driver
