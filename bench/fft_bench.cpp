// The engine's transform at its capacity, forward and inverse, beside FFTW's
// single-precision transform of the same data (estimate-mode plan, in place).
// Every iteration copies the input in first; BM_copy_input times that alone.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine_state.h"
#include "fft.h"

namespace {

constexpr int n = duxel::capacity;
constexpr float dt = 1e-10f;

// A double-exponential pulse, as the driver writes it, sampled n times.
std::vector<duxel::complex> pulse() {
    std::vector<duxel::complex> x(n);
    for (int k = 0; k < n; ++k) x[k] = {float(std::exp(-k / 4000.0) - std::exp(-k / 400.0)), 0.f};
    return x;
}

std::vector<duxel::complex> spectrum() {
    std::vector<duxel::complex> x = pulse();
    duxel::fft(x.data(), dt, 0, n, +1);
    return x;
}

void run_engine(benchmark::State& state, const std::vector<duxel::complex>& input, int sign) {
    std::vector<duxel::complex> work(n);
    const float df = 1.f / (n * dt);
    duxel::fft(work.data(), dt, df, n, sign);  // builds the twiddle tables
    for (auto _ : state) {
        std::memcpy(work.data(), input.data(), sizeof(duxel::complex) * n);
        duxel::fft(work.data(), dt, df, n, sign);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}

void run_fftw(benchmark::State& state, const std::vector<duxel::complex>& input, int sign) {
    auto* work = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, work, work, sign > 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        std::memcpy(work, input.data(), sizeof(fftwf_complex) * n);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(work);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(work);
}

void BM_copy_input(benchmark::State& state) {
    const auto input = pulse();
    std::vector<duxel::complex> work(n);
    for (auto _ : state) {
        std::memcpy(work.data(), input.data(), sizeof(duxel::complex) * n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}

void BM_fft_forward(benchmark::State& state) { run_engine(state, pulse(), +1); }
void BM_fftw_forward(benchmark::State& state) { run_fftw(state, pulse(), +1); }
void BM_fft_inverse(benchmark::State& state) { run_engine(state, spectrum(), -1); }
void BM_fftw_inverse(benchmark::State& state) { run_fftw(state, spectrum(), -1); }

}  // namespace

BENCHMARK(BM_copy_input);
BENCHMARK(BM_fft_forward);
BENCHMARK(BM_fftw_forward);
BENCHMARK(BM_fft_inverse);
BENCHMARK(BM_fftw_inverse);
