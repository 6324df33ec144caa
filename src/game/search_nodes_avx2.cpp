// The node searches for x86-64 processors with AVX2 and the bit-manipulation
// instructions. Only the functions defined below the target option are built
// for those instructions; everything included before it keeps the plain
// instruction set, so that no shared inline function is built for them.
#include "frame/timer.h"
#include "game/bitboard.h"
#include "game/search_context.h"
#include "game/search_hooks.h"
#include "game/search_tables.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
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

bool avx2_available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("popcnt");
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
