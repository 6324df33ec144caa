// The node searches for x86-64 processors with AVX2 and the bit-manipulation
// instructions. Only the functions defined below the target option are built
// for those instructions; everything included before it keeps the plain
// instruction set, so that no shared inline function is built for them.
#include "frame/timer.h"
#include "game/bitboard.h"
#include "game/search_context.h"
#include "game/search_hooks.h"
#include "game/search_memo.h"
#include "game/search_small_memo.h"
#include "game/search_rules.h"
#include "game/search_tables.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>

// Built unless the build leaves the copy out (KALONDE_AVX2_SEARCH=OFF).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(KALONDE_WITHOUT_AVX2_SEARCH)
#include <cpuid.h>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt,popcnt")
#endif

#include "game/search_vectors_avx2.h"

namespace kalonde {
namespace avx2 {
#include "game/search_nodes.inl"
} // namespace avx2
} // namespace kalonde

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace kalonde {

namespace {

// AVX2 (with the system's support for its registers) and POPCNT by the
// compiler's own test; BMI1, BMI2 (leaf 7) and LZCNT (leaf 0x80000001) from
// the processor's identification, which every compiler here can read.
bool avx2_available()
{
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("popcnt")) {
        return false;
    }
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    const bool bmi = (b & bit_BMI) != 0 && (b & bit_BMI2) != 0;
    if (__get_cpuid(0x80000001, &a, &b, &c, &d) == 0) {
        return false;
    }
    return bmi && (c & bit_LZCNT) != 0;
}

} // namespace

const NodeSearches* avx2_node_searches()
{
    static const bool available = avx2_available();
    return available ? &avx2::NODE_SEARCHES : nullptr;
}

} // namespace kalonde

#else

namespace kalonde {

const NodeSearches* avx2_node_searches()
{
    return nullptr;
}

} // namespace kalonde

#endif
