// The engine's run from end to end: constants, banner, case data file,
// response computation, time response files, normal stop.
#pragma once

namespace duxel {

// Sets the constants group as the run does (pi from extended atan, mu0 from
// the extended pi, eps0, c0, Z0; each stored in single precision).
void set_constants();

// The whole run; ends the process (normal stop or a run-time error report).
[[noreturn]] void engine_main();

}  // namespace duxel
