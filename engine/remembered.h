// Values worked out once and handed back while their inputs stay the same. The
// same argument bits give the same result, so handing back the value already
// worked out changes nothing but the time. The key is made from the very
// arguments that the computation is given, so it cannot leave one out; the
// computation must depend on nothing else (no global read inside it).
#pragma once

#include "extended.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace duxel {

// ---- the bits of an argument, as 64-bit words ----
// Compared bit for bit: -0 is not +0 (its sine keeps the sign), and two NaNs
// of the same bits are the same argument.

template <class T> struct key_bits;

template <> struct key_bits<float> {
    static constexpr std::size_t words = 1;
    static void put(const float& x, std::uint64_t* out) { out[0] = std::bit_cast<std::uint32_t>(x); }
};

// The 80 bits of an extended value (significand, then sign and exponent); the
// padding after them is not the value's.
template <> struct key_bits<ext::real> {
    static constexpr std::size_t words = 2;
    static void put(const ext::real& x, std::uint64_t* out) {
        std::uint16_t sign_exponent;
        std::memcpy(&out[0], &x, sizeof out[0]);
        std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&x) + sizeof out[0], sizeof sign_exponent);
        out[1] = sign_exponent;
    }
};

template <> struct key_bits<ext::xcomplex> {
    static constexpr std::size_t words = 2 * key_bits<ext::real>::words;
    static void put(const ext::xcomplex& z, std::uint64_t* out) {
        key_bits<ext::real>::put(z.re, out);
        key_bits<ext::real>::put(z.im, out + key_bits<ext::real>::words);
    }
};

// `compute` remembered for its last arguments (slots = 1), or for recent ones
// in a table of `slots` entries picked by a hash of the argument bits. The
// arguments are taken as compute's parameter types, then keyed.
//     constinit remembered<angle_terms_of> angle_terms_known;
//     const angle_terms& t = angle_terms_known(angles.psi, angles.phi, angles.alpha);
template <auto compute, std::size_t slots = 1, class Signature = decltype(compute)> class remembered;

template <auto compute, std::size_t slots, class Result, class... Args>
class remembered<compute, slots, Result (*)(Args...)> {
    static_assert(slots > 0 && (slots & (slots - 1)) == 0, "a power of two of slots");
    static constexpr std::size_t key_words = (std::size_t{0} + ... + key_bits<std::remove_cvref_t<Args>>::words);
    using key = std::array<std::uint64_t, key_words>;

    struct entry {
        key bits{};
        Result value{};
        bool known = false;
    };

public:
    constexpr remembered() = default;

    const Result& operator()(const std::remove_cvref_t<Args>&... args) {
        key bits;
        std::uint64_t* out = bits.data();
        ((key_bits<std::remove_cvref_t<Args>>::put(args, out), out += key_bits<std::remove_cvref_t<Args>>::words), ...);
        entry& e = entries_[slot(bits)];
        if (!(e.known && same(e.bits, bits))) {
            e.value = compute(args...);
            e.bits = bits;
            e.known = true;
        }
        return e.value;
    }

private:
    static bool same(const key& a, const key& b) {
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < key_words; ++i) differ |= a[i] ^ b[i];
        return differ == 0;
    }

    // Multiplicative hashing with shifts between, so that every bit (the signs
    // too) reaches the top bits that pick the slot; two words a round, the
    // second turned so that a real's sign and exponent meet its significand's
    // low bits.
    static std::size_t slot(const key& bits) {
        if constexpr (slots == 1) {
            return 0;
        } else {
            constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
            std::uint64_t h = 0;
            for (std::size_t i = 0; i < key_words; i += 2) {
                h ^= bits[i] ^ (i + 1 < key_words ? std::rotl(bits[i + 1], 48) : 0);
                h *= golden;
                h ^= h >> 31;
            }
            h *= golden;
            return static_cast<std::size_t>(h >> (64 - std::countr_zero(slots)));
        }
    }

    std::array<entry, slots> entries_{};
};

}  // namespace duxel
