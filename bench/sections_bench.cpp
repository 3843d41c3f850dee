// One frequency chain per iteration: the five section calls of the response
// computation at one frequency (duxel #1 up, the line, duxel #2 down to the
// earth and to zo, load #2 up to zo), for the default case over a lossy earth.
#include "engine_main.h"
#include "engine_state.h"
#include "sections.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void set_case(float sigma) {
    using namespace duxel;
    set_constants();
    auto radians = [](float deg) { return static_cast<float>(static_cast<long double>(deg) * constants.pi / 180); };
    line = {5, 0.8f, 0.15f};
    observation.zo = 0.4f;
    loads = {20, 20};
    earth = {sigma, 10};
    angles = {radians(30), radians(45), radians(20)};
}

void frequency_chain(benchmark::State& state) {
    using namespace duxel;
    set_case(static_cast<float>(state.range(0)) / 1000);
    const float df = 1e6f;  // 8,192 frequencies up to about 8 GHz
    int i = 1;
    for (auto _ : state) {
        const float fc = i == 1 ? df / 100 : static_cast<float>(i - 1) * df;
        const float omega = static_cast<float>(static_cast<long double>(constants.pi) * fc * 2);
        const float zero = 0, h = line.height, length = line.length, zo = observation.zo;
        complex v{0, 0}, z{loads.r1, 0};
        duxel_section_up(omega, v, z, zero, h);
        line_section(omega, v, z, zero);
        complex vs = v, zs = z;
        duxel_section_down(omega, v, z, length, h, zero);
        duxel_section_down(omega, vs, zs, length, h, zo);
        complex v2{0, 0}, z2{loads.r2, 0};
        duxel_section_up(omega, v2, z2, length, zo);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(vs);
        benchmark::DoNotOptimize(v2);
        i = i == 8192 ? 1 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Argument: earth conductivity in mS/m (10 S/m: earth terms in the line; 1e6 S/m: perfect earth).
BENCHMARK(frequency_chain)->Arg(10)->Arg(1000000000);
