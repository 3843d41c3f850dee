// The transform against a direct DFT in long double, its textbook cases, the
// step-by-step algorithm it must reproduce bit for bit, and its length limit.
#include "fft.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "trapped_test.h"

namespace {

using duxel::complex;
using duxel::fft;
using cplx = std::complex<long double>;
constexpr float eps = 0x1p-24f;  // half a float ULP at 1

// The engine runs with floating-point traps on: valid input must not trip them.
using fft_test = duxel::testing::trapped_test;

// X_n = scale * conj(sum x_k e^{+j2pi kn/N}) for both signs: the forward
// input conjugated first is the same as conjugating the sum.
std::vector<cplx> direct_dft(const std::vector<complex>& x, long double scale) {
    const int n = int(x.size());
    const long double two_pi = 6.283185307179586476925286766559L;
    std::vector<cplx> out(n);
    for (int m = 0; m < n; ++m) {
        cplx sum = 0;
        for (int k = 0; k < n; ++k) {
            // Reducing k * m modulo n first keeps the angle below one full turn, so the reference
            // loses no digits to large arguments: with n = 1024 and k = m = 1023 the product
            // 1046529 leaves 1.
            const long double angle = two_pi * ((long long)k * m % n) / n;
            sum += cplx(x[k].real(), x[k].imag()) * cplx(std::cos(angle), std::sin(angle));
        }
        out[m] = scale * std::conj(sum);
    }
    return out;
}

// Values depend only on n and seed, so a failing case repeats. The braces fix the order of the
// draws: real part first, then imaginary.
std::vector<complex> random_values(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    std::vector<complex> x(n);
    for (auto& v : x) v = {u(gen), u(gen)};
    return x;
}

// Largest modulus of the reference. It scales one absolute tolerance for all elements, because a
// nearly zero element still carries rounding errors the size of its large neighbours'.
long double peak(const std::vector<cplx>& x) {
    long double p = 0;
    for (const auto& v : x) p = std::max(p, std::abs(v));
    return p;
}

// Radix-2 rounding error grows with the number of stages; relative to the peak.
float tolerance(int n, long double peak_value) { return float(4 * (std::log2(float(n)) + 1) * eps * peak_value); }

TEST_F(fft_test, agrees_with_direct_dft_both_directions) {
    for (int n : {1, 2, 4, 8, 16, 64, 256, 1024}) {
        for (int sign : {+1, -1}) {
            SCOPED_TRACE(testing::Message() << "N = " << n << ", sign " << sign);
            const float dt = 2.5e-10f, df = 3.0e+6f;
            auto x = random_values(n, 17u * n + (sign > 0));
            // Must come before the call to fft, which overwrites x in place. The forward direction
            // scales by dt, the inverse by df.
            const auto expected = direct_dft(x, sign > 0 ? dt : df);
            fft(x.data(), dt, df, n, sign);
            const float tol = tolerance(n, peak(expected));
            for (int m = 0; m < n; ++m) {
                EXPECT_NEAR(x[m].real(), float(expected[m].real()), tol) << "element " << m;
                EXPECT_NEAR(x[m].imag(), float(expected[m].imag()), tol) << "element " << m;
            }
        }
    }
}

TEST_F(fft_test, impulse_gives_dt_everywhere_with_negative_zero_imaginary_parts) {
    for (int n : {1, 2, 8, 1024}) {
        SCOPED_TRACE(n);
        const float dt = 1e-9f;
        std::vector<complex> x(n);
        x[0] = 1;
        fft(x.data(), dt, 0, n, +1);
        for (int m = 0; m < n; ++m) {
            EXPECT_EQ(x[m].real(), dt) << m;
            EXPECT_EQ(x[m].imag(), 0.f) << m;
            // -0.f compares equal to 0.f, so the check above cannot see the sign. The minus comes
            // from the forward direction's closing conjugation, -(0 * dt).
            EXPECT_TRUE(std::signbit(x[m].imag())) << m;
        }
    }
}

// Real input: constant, cosine and sine, with the sign convention e^{-j...}.
TEST_F(fft_test, real_signals_give_their_textbook_lines) {
    const int n = 256;
    // A full-period cosine or sine sums to n / 2 = 128 in each of its two lines, which dt = 0.5
    // turns into 64. The constant puts n * dt = 128 into element 0.
    const float dt = 0.5f, half = n * dt / 2;
    struct Case {
        const char* name;
        double (*signal)(double);
        complex at_0, at_1, at_n_1;
    };
    const Case cases[] = {
        {"constant", [](double) { return 1.0; }, {n * dt, 0}, {0, 0}, {0, 0}},
        {"cosine", [](double p) { return std::cos(p); }, {0, 0}, {half, 0}, {half, 0}},
        {"sine", [](double p) { return std::sin(p); }, {0, 0}, {0, -half}, {0, half}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<complex> x(n);
        // Exactly one period fits the n samples, so the signal lands in elements 1 and n - 1 alone
        // and every other element is expected to be zero.
        for (int k = 0; k < n; ++k) x[k] = float(c.signal(2 * M_PI * k / n));
        fft(x.data(), dt, 0, n, +1);
        const float tol = tolerance(n, n * dt);
        for (int m = 0; m < n; ++m) {
            const complex want = m == 0 ? c.at_0 : m == 1 ? c.at_1 : m == n - 1 ? c.at_n_1 : complex{};
            EXPECT_NEAR(x[m].real(), want.real(), tol) << m;
            EXPECT_NEAR(x[m].imag(), want.imag(), tol) << m;
        }
    }
}

TEST_F(fft_test, forward_then_inverse_returns_the_input) {
    for (int n : {2, 16, 1024, 16384, 65536}) {
        SCOPED_TRACE(n);
        // Neither direction divides by n, so the round trip multiplies by n * dt * df. This df
        // makes that product 1.
        const float dt = 1e-10f, df = 1.f / (n * dt);
        const auto input = random_values(n, n);
        auto x = input;
        fft(x.data(), dt, df, n, +1);
        fft(x.data(), dt, df, n, -1);
        // Doubled for the two transforms. 1.5 bounds the input's modulus, which is at most sqrt(2)
        // with both parts within [-1, 1].
        const float tol = 2 * tolerance(n, 1.5f);
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(x[k].real(), input[k].real(), tol) << k;
            ASSERT_NEAR(x[k].imag(), input[k].imag(), tol) << k;
        }
    }
}

TEST_F(fft_test, inverse_of_conjugate_symmetric_spectrum_is_real) {
    const int n = 512;
    auto x = random_values(n, 5);
    // Elements 0 and n / 2 are their own mirror images, so symmetry requires them to be real. The
    // loop then fills 511 down to 257 from 1 to 255.
    x[0].imag(0);
    x[n / 2].imag(0);
    for (int k = 1; k < n / 2; ++k) x[n - k] = std::conj(x[k]);
    const float tol = tolerance(n, 2 * n);
    fft(x.data(), 0, 1, n, -1);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(x[k].imag(), 0.f, tol) << k;
}

TEST_F(fft_test, short_lengths_and_untouched_tail) {
    const complex v{3, 4}, guard{7, -7};
    std::vector<complex> x = {v, guard};
    fft(x.data(), 2, 5, 0, +1);
    EXPECT_EQ(x[0], v);  // N = 0: nothing to do
    fft(x.data(), 2, 5, 1, +1);
    EXPECT_EQ(x[0], (complex{6, -8}));  // DT * conj(x0)
    // Works on the previous result: (6, -8) conjugated is (6, 8), times df = 5 gives (30, 40).
    fft(x.data(), 2, 5, 1, -1);
    EXPECT_EQ(x[0], (complex{30, 40}));  // DF * conj
    EXPECT_EQ(x[1], guard);

    std::vector<complex> y = random_values(64, 9);
    const auto before = y;
    fft(y.data(), 1, 1, 32, +1);
    for (int k = 32; k < 64; ++k) EXPECT_EQ(y[k], before[k]) << k;
}

// ---- the algorithm step by step, to the bit ----

// The algorithm as written, over 1-based real positions, with the twiddle
// recurrence inline (extended precision, stored as double) and each
// butterfly product evaluated in double and stored as single.
void stepwise_fft(float* d1, float dt, float df, int n, int sign) {
    float* data = d1 - 1;  // data[1..2n]
    const int nn = 2 * n;
    if (sign < 0)
        for (int i = 2; i <= nn; i += 2) data[i] = -data[i];
    // Bit-reversal reordering: j runs through the mirrored positions while i counts up, and j > i
    // swaps each pair only once. For n = 4, i = 1, 3, 5, 7 meets j = 1, 5, 3, 7, so only the
    // second and third elements trade places.
    int j = 1;
    for (int i = 1; i <= nn - 1; i += 2) {
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int k = nn / 2;
        while (k >= 2 && j > k) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // One pass per doubling of the block length; mmax is half a block, counted in reals. For n = 8
    // it takes 2, 4 and 8; for n = 1 no pass runs.
    for (int mmax = 2; nn > mmax; mmax *= 2) {
        const int istep = 2 * mmax;
        const double theta = 6.28318530717959 / (sign * mmax);
        const long double s = std::sin(theta / 2);
        // wpr is cos(theta) - 1 written as -2 sin^2(theta / 2), which avoids the cancellation of
        // subtracting nearly equal numbers at small angles.
        const double wpr = double(-2.0L * s * s), wpi = std::sin(theta);
        double wr = 1, wi = 0;
        for (int ofs = 1; ofs <= mmax - 1; ofs += 2) {
            for (int i = ofs; i <= nn; i += istep) {
                const int jj = i + mmax;
                const float tempr = float(wr * data[jj] - wi * data[jj + 1]);
                const float tempi = float(wr * data[jj + 1] + wi * data[jj]);
                // The lower element is written first because it needs the old data[i], which the
                // two lines after it overwrite.
                data[jj] = data[i] - tempr;
                data[jj + 1] = data[i + 1] - tempi;
                data[i] = data[i] + tempr;
                data[i + 1] = data[i + 1] + tempi;
            }
            // Keeps the old wr: the update of wi must use the same twiddle factor as that of wr.
            const long double wtemp = wr;
            wr = double(wtemp * wpr - (long double)wi * wpi + wtemp);
            wi = double((long double)wi * wpr + wtemp * wpi + wi);
        }
    }
    for (int i = 1; i <= nn; i += 2) {
        if (sign > 0) {
            data[i + 1] = -(data[i + 1] * dt);
            data[i] = data[i] * dt;
        } else {
            data[i] *= df;
            data[i + 1] *= df;
        }
    }
}

TEST_F(fft_test, reproduces_the_stepwise_algorithm_bit_for_bit) {
    for (int n : {1, 2, 4, 8, 32, 128, 2048, 16384, 32768}) {
        for (int sign : {+1, -1}) {
            SCOPED_TRACE(testing::Message() << "N = " << n << ", sign " << sign);
            auto x = random_values(n, 3u * n + sign);
            x[0] = {-0.f, -0.f};  // signed zeros must come out as the algorithm makes them
            auto expected = x;
            fft(x.data(), 1.25e-10f, 7.5e+7f, n, sign);
            stepwise_fft(reinterpret_cast<float*>(expected.data()), 1.25e-10f, 7.5e+7f, n, sign);
            // Comparing bytes also tells -0 from +0, which comparing values would let pass.
            ASSERT_EQ(std::memcmp(x.data(), expected.data(), n * sizeof(complex)), 0);
        }
    }
}

// ---- the length limit ----

TEST_F(fft_test, longest_length_passes_the_check) {
    std::vector<complex> x(duxel::fft_max_points);
    x[0] = 1;
    fft(x.data(), 1, 1, duxel::fft_max_points, +1);
    EXPECT_EQ(x.back(), (complex{1, -0.f}));
}

TEST(fft_death_test, too_many_points_stops_the_run) {
    // The statement runs in a child process, so redirecting its standard output leaves the test
    // runner's alone. x has only 4 elements, so the length check has to end the run before any
    // data is touched; the expected exit status is 0, a normal stop.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the console record, where EXPECT_EXIT looks
            std::vector<complex> x(4);
            fft(x.data(), 1, 1, duxel::fft_max_points + 1, +1);
        },
        testing::ExitedWithCode(0), "(^|\n) TOO MANY POINTS \\.\\.\\. RUN TERMINATED\r?\nStop - Program terminated\\.");
}

}  // namespace
