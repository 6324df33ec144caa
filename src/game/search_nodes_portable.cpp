// The node searches for any processor of the architecture.
#include "frame/timer.h"
#include "game/search_hooks.h"
#include "game/search_memo.h"
#include "game/search_small_memo.h"
#include "game/search_rules.h"
#include "game/search_vectors_portable.h"

#include <bit>
#include <cstddef>
#include <iterator>
#include <utility>

namespace kalonde {
namespace portable {
#include "game/search_nodes.inl"
} // namespace portable

const NodeSearches PORTABLE_NODE_SEARCHES = portable::NODE_SEARCHES;

} // namespace kalonde
