#include "fft.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console.h"
#include "records.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define DUXEL_FFT_X86 1  // SSE2 always; AVX2 butterflies when the processor has them
#endif

namespace duxel {
namespace {

// ---- twiddle factors ----------------------------------------------------
//
// Each stage runs its own trigonometric recurrence from one sine pair. The
// factors depend only on the stage's span and the sign, never on N, so they
// are run once per sign into static tables and reused by every call: the
// same doubles the recurrence gives inside the butterfly loop, without its
// serial dependency. The stage of half-span h (complex values) keeps its h
// factors at [h-1, 2h-1); stages up to the engine's capacity fit in
// `capacity` entries. Longer stages (only for N above the capacity) run the
// recurrence inline.

struct Twiddle {
    double wr, wi;
};

struct Recurrence {
    double wpr, wpi;  // per-step constants of one stage
    double wr = 1, wi = 0;

    Recurrence(int mmax, int sign) {
        const double theta = 6.28318530717959 / (sign * mmax);
        const long double s = std::sin(theta / 2);
        wpr = static_cast<double>(-2.0L * s * s);
        wpi = std::sin(theta);
    }
    // Evaluated in extended precision, rounded to double when stored.
    void step() {
        const long double wtemp = wr;
        wr = static_cast<double>(wtemp * wpr - static_cast<long double>(wi) * wpi + wtemp);
        wi = static_cast<double>(static_cast<long double>(wi) * wpr + wtemp * wpi + wi);
    }
};

struct TwiddleTable {
    bool built = false;
    Twiddle w[capacity];
};

TwiddleTable tables[2];  // forward, inverse

const Twiddle* twiddles(int sign) {
    TwiddleTable& t = tables[sign < 0 ? 1 : 0];
    if (!t.built) {
        for (int h = 1; h <= capacity / 2; h *= 2) {
            Recurrence r(2 * h, sign);
            for (int k = 0; k < h; ++k, r.step()) t.w[h - 1 + k] = {r.wr, r.wi};
        }
        t.built = true;
    }
    return t.w;
}

// ---- passes over the data (as 2n floats, real part first) ----------------

// The butterfly: the product with the double twiddle is rounded to single
// once, then combined in single precision.
inline void butterfly(float* a, float* b, double wr, double wi) {
    const float tr = static_cast<float>(wr * b[0] - wi * b[1]);
    const float ti = static_cast<float>(wr * b[1] + wi * b[0]);
    b[0] = a[0] - tr;
    b[1] = a[1] - ti;
    a[0] += tr;
    a[1] += ti;
}

// Complex values move as 64-bit units, so their bits move unchanged.
inline std::uint64_t load(const float* x, unsigned i) {
    std::uint64_t v;
    std::memcpy(&v, x + 2 * i, sizeof v);
    return v;
}
inline void store(float* x, unsigned i, std::uint64_t v) { std::memcpy(x + 2 * i, &v, sizeof v); }

inline void swap_values(float* x, unsigned i, unsigned j) {
    const std::uint64_t v = load(x, i);
    store(x, i, load(x, j));
    store(x, j, v);
}

unsigned reverse_bits(unsigned v, int bits) {
    if (bits == 0) return 0;
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
    v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
    return ((v >> 16) | (v << 16)) >> (32 - bits);
}

// The bit-reversal permutation, for short lengths: j runs as i's bit-reversed
// counter (a carry into bit c of i flips the top c+1 bits of j).
void bit_reverse_short(float* x, int n, int bits) {
    unsigned j = 0;
    for (unsigned i = 0; i < unsigned(n); ++i) {
        if (j > i) swap_values(x, i, j);
        const int c = std::countr_zero(i + 1);
        if (c < bits) j ^= ((2u << c) - 1) << (bits - c - 1);
    }
}

// The same permutation in tiles. Taken one by one, the partners of
// consecutive values lie n/2, n/4, ... apart and fall into one cache set.
// Split an index into its top q bits a, middle bits b and bottom q bits c:
// (a, b, c) goes to (rev c, rev b, rev a), so the 2^q x 2^q values of middle
// b trade places with those of middle rev b, and every row of a tile is one
// cache line (8 complex values).
void bit_reverse(float* x, int n) {
    constexpr int q = 3, side = 1 << q;
    if (n < 2) return;  // also N = 0, which has no bit count
    const int bits = std::countr_zero(unsigned(n));
    if (bits < 2 * q) return bit_reverse_short(x, n, bits);
    const int middle_bits = bits - 2 * q, top = bits - q;
    unsigned rev_q[side];
    for (unsigned k = 0; k < side; ++k) rev_q[k] = reverse_bits(k, q);
    for (unsigned b = 0; b < (1u << middle_bits); ++b) {
        const unsigned rb = reverse_bits(b, middle_bits);
        if (rb < b) continue;  // that pair of tiles was traded already
        for (unsigned a = 0; a < side; ++a) {
            for (unsigned c = 0; c < side; ++c) {
                const unsigned i = (a << top) | (b << q) | c;
                const unsigned j = (rev_q[c] << top) | (rb << q) | rev_q[a];
                if (b != rb || j > i) swap_values(x, i, j);
            }
        }
    }
}

// Combines sub-transforms of h complex values into ones of 2h.
void stage(float* x, int n, int h, const Twiddle* w) {
    for (int b = 0; b < n; b += 2 * h)
        for (int k = 0; k < h; ++k) butterfly(x + 2 * (b + k), x + 2 * (b + k + h), w[k].wr, w[k].wi);
}

#ifdef DUXEL_FFT_X86
// The same butterfly on two complex values at once: each product and sum is
// the same IEEE double operation (addsub subtracts in the real lane, adds in
// the imaginary one), rounded to single by the same conversion. The target
// has no FMA, so nothing is contracted.
struct Avx2 {
    __attribute__((target("avx2"))) static __m128 product(__m128 b, __m256d w) {
        const __m256d v = _mm256_cvtps_pd(b);
        const __m256d swapped = _mm256_permute_pd(v, 0x5);
        const __m256d wr = _mm256_movedup_pd(w);
        const __m256d wi = _mm256_permute_pd(w, 0xF);
        return _mm256_cvtpd_ps(_mm256_addsub_pd(_mm256_mul_pd(wr, v), _mm256_mul_pd(wi, swapped)));
    }

    // Half-span 2 and more: neighbouring butterflies share a block.
    __attribute__((target("avx2"))) static void stage(float* x, int n, int h, const Twiddle* w) {
        for (int b = 0; b < n; b += 2 * h) {
            for (int k = 0; k < h; k += 2) {
                float* pa = x + 2 * (b + k);
                float* pc = pa + 2 * h;
                const __m128 t = product(_mm_loadu_ps(pc), _mm256_loadu_pd(&w[k].wr));
                const __m128 a = _mm_loadu_ps(pa);
                _mm_storeu_ps(pc, _mm_sub_ps(a, t));
                _mm_storeu_ps(pa, _mm_add_ps(a, t));
            }
        }
    }

    // Half-span 1: two neighbouring blocks, the twiddle (1, 0) of the recurrence.
    __attribute__((target("avx2"))) static void first_stage(float* x, int n, const Twiddle* w) {
        const __m256d w2 = _mm256_setr_pd(w[0].wr, w[0].wi, w[0].wr, w[0].wi);
        for (int b = 0; b < n; b += 4) {
            const __m128 p = _mm_loadu_ps(x + 2 * b), q = _mm_loadu_ps(x + 2 * b + 4);
            const __m128 a = _mm_movelh_ps(p, q), t = product(_mm_movehl_ps(q, p), w2);
            const __m128 sum = _mm_add_ps(a, t), diff = _mm_sub_ps(a, t);
            _mm_storeu_ps(x + 2 * b, _mm_movelh_ps(sum, diff));
            _mm_storeu_ps(x + 2 * b + 4, _mm_movehl_ps(diff, sum));
        }
    }
};

bool have_avx2() {
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes;
}
#endif

// A stage from the tables, vectorised where the processor allows.
void table_stage(float* x, int n, int h, const Twiddle* w) {
#ifdef DUXEL_FFT_X86
    if (n >= 4 && have_avx2()) {
        if (h == 1) Avx2::first_stage(x, n, w);
        else Avx2::stage(x, n, h, w);
        return;
    }
#endif
    stage(x, n, h, w);
}

// A stage longer than the tables: the recurrence runs alongside.
void stage_by_recurrence(float* x, int n, int h, int sign) {
    Recurrence r(2 * h, sign);
    for (int k = 0; k < h; ++k, r.step())
        for (int b = 0; b < n; b += 2 * h) butterfly(x + 2 * (b + k), x + 2 * (b + k + h), r.wr, r.wi);
}

// Multiplies real parts by re and imaginary parts by im, lane by lane (SSE2
// is part of x86-64); the same single-precision products as one at a time.
void scale(float* x, int n, float re, float im) {
    int i = 0;
#ifdef DUXEL_FFT_X86
    const __m128 factors = _mm_setr_ps(re, im, re, im);
    for (; i + 2 <= n; i += 2) _mm_storeu_ps(x + 2 * i, _mm_mul_ps(_mm_loadu_ps(x + 2 * i), factors));
#endif
    for (; i < n; ++i) {
        x[2 * i] *= re;
        x[2 * i + 1] *= im;
    }
}

// Negates every imaginary part: flips its sign bit, as unary minus does.
void conjugate(float* x, int n) {
    int i = 0;
#ifdef DUXEL_FFT_X86
    const __m128 signs = _mm_setr_ps(0.f, -0.f, 0.f, -0.f);
    for (; i + 2 <= n; i += 2) _mm_storeu_ps(x + 2 * i, _mm_xor_ps(_mm_loadu_ps(x + 2 * i), signs));
#endif
    for (; i < n; ++i) x[2 * i + 1] = -x[2 * i + 1];
}

}  // namespace

void fft(complex* data, float dt, float df, int n, int sign) {
    if (n > fft_max_points) {
        console_record(free_form_record(" TOO MANY POINTS ... RUN TERMINATED"));
        normal_stop();
    }
    float* x = reinterpret_cast<float*>(data);
    if (sign < 0) conjugate(x, n);
    bit_reverse(x, n);
    const Twiddle* w = twiddles(sign);
    for (int h = 1; h < n; h *= 2) {
        if (h <= capacity / 2) table_stage(x, n, h, w + (h - 1));
        else stage_by_recurrence(x, n, h, sign);
    }
    // Forward: imaginary part = -(imaginary part * DT), which is exactly
    // imaginary part * (-DT) under rounding to nearest.
    if (sign > 0) scale(x, n, dt, -dt);
    else scale(x, n, df, df);
}

}  // namespace duxel
