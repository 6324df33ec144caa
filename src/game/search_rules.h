// The rules every form of the computer's search shares: the two sides' start
// and cut-off values and the comparison between values, the reading of the
// tie-break bit, the root's progress and the polling point of a human-side
// node. The human side maximises the score, the computer side minimises it.
#pragma once

#include "frame/timer.h"
#include "game/search.h"
#include "platform/platform.h"

#include <cstdint>

namespace kalonde {

// The search's record as the searches themselves write it (`search` is the
// same, read-only).
extern ComputerPlayer computer_player;

constexpr Side other_side(Side side)
{
    return side == Side::Human ? Side::Computer : Side::Human;
}

// Best value at the start of a node, also its value when the side to move has
// no disc left.
constexpr std::int16_t start_value(Side side)
{
    return side == Side::Human ? static_cast<std::int16_t>(-SCORE_BOUND) : SCORE_BOUND;
}

// What a node returns when it is cut off: strictly worse for its parent.
constexpr std::int16_t cut_off_value(Side side)
{
    return static_cast<std::int16_t>(-start_value(side));
}

// Whether `value` is better than `best` for the side; strict, so an equal
// value neither cuts a node off nor is taken away from the root.
constexpr bool is_better(Side side, int value, int best)
{
    return side == Side::Human ? value > best : value < best;
}

// The tie-break bit, read at a comparison of equal values at the root: the
// caller's source when it gives one, else the tick's counter as it is now.
inline bool tie_bit(const SearchHooks& hooks)
{
    const std::uint16_t bit = hooks.tie_bit != nullptr ? hooks.tie_bit() : timer.TieBreakCounter;
    return (bit & 1) != 0;
}

// Whether the root takes a move of `value` against its best so far: a
// better value always, an equal one when the tie-break bit, read only then,
// is 1.
inline bool root_takes(Side side, std::int16_t value, std::int16_t best, const SearchHooks& hooks)
{
    return is_better(side, value, best) || (value == best && tie_bit(hooks));
}

// Counts one of the computer's root moves begun and shows the progress
// unless the moves are only being counted.
inline void root_move_begun(const SearchHooks& hooks)
{
    ++computer_player.progress_done;
    if (computer_player.progress_counting == 0 && hooks.show_progress != nullptr) {
        hooks.show_progress(computer_player.progress_done, computer_player.progress_total);
    }
}

// Every human-side node entered is a polling point, at which ticks and input
// are delivered; a pending stop then leaves the search through the caller's
// stop, which does not return. The search's record shows where it stands,
// for the tools and tests that watch it from there.
inline void enter_human_node(const SearchHooks& hooks, int depth, std::uint64_t nodes)
{
    computer_player.search_depth = static_cast<std::int16_t>(depth);
    computer_player.nodes = nodes;
    platform::poll();
    if (*hooks.stop_flag != 0) {
        hooks.stop();
    }
}

} // namespace kalonde
