// The two ways a node search meets the world outside it, given to the node
// searches as a type: on the main line every human-side node is a polling
// point at which the caller's stop flag is tested, and each root move begun
// advances the progress; in a search thread the polling points are only
// counted, and a dropped task stops at the next one.
#pragma once

#include "game/search_context.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdint>

namespace kalonde {

// Counts a root move begun and shows the progress unless the moves are only
// being counted.
inline void root_move_begun(const SearchHooks& hooks)
{
    ++computer_player.progress_done;
    if (computer_player.progress_counting == 0 && hooks.show_progress != nullptr) {
        hooks.show_progress(computer_player.progress_done, computer_player.progress_total);
    }
}

// The main line's search shows where it is in the search's record at every
// polling point, for the tools and tests that watch it from there.
inline void show_where(const SearchContext& ctx)
{
    computer_player.search_depth = ctx.search_depth;
    computer_player.nodes = ctx.nodes;
}

// The caller's stop, when its flag is set.
inline void stop_if_asked(const SearchContext& ctx)
{
    if (*ctx.hooks.stop_flag != 0) {
        ctx.hooks.stop();
    }
}

// Makes `count` polling points one after another, in batches, calling
// `after_batch` after each: it sees what a test after each poll would, since
// only the last poll of a batch can deliver anything.
template <class AfterBatch>
void make_polls(std::uint64_t count, AfterBatch&& after_batch)
{
    while (count > 0) {
        const auto asked = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
        count -= platform::poll_batch(asked);
        after_batch();
    }
}

struct MainLineHooks {
    static void enter_human(SearchContext& ctx)
    {
        ++ctx.polls;
        show_where(ctx);
        platform::poll();
        stop_if_asked(ctx);
    }
    // Enters `count` human-side leaves whose values are known: `count`
    // polling points in a row, each followed by the stop test. The polls are
    // made in batches, and the test after each batch sees what a test after
    // each poll would, since only the last poll of a batch can deliver
    // anything.
    static void enter_human_leaves(SearchContext& ctx, std::uint32_t count)
    {
        ctx.polls += count;
        while (count > 0) {
            const std::uint32_t polled = platform::poll_batch(count);
            ctx.nodes += polled - 1;
            show_where(ctx);
            stop_if_asked(ctx);
            ++ctx.nodes;
            count -= polled;
        }
    }
    // Enters a replayed subtree of `nodes` node searches, `polls` of them on
    // the human side: its polling points are made one after another with the
    // stop test, as the search of the subtree makes them, with nothing else
    // seen in between.
    static void enter_replayed(SearchContext& ctx, std::uint64_t nodes, std::uint64_t polls)
    {
        ctx.polls += polls;
        make_polls(polls, [&] {
            show_where(ctx);
            stop_if_asked(ctx);
        });
        ctx.nodes += nodes;
    }
    static void root_move(SearchContext& ctx) { root_move_begun(ctx.hooks); }
};

// A dropped task leaves its search at once, without allocating anything: the
// node searches hold only trivially destructible objects, so the jump back to
// where the task began skips no destructor.
inline void leave_if_dropped(SearchContext& ctx)
{
    if (ctx.dropped->load(std::memory_order_relaxed)) {
        std::longjmp(*ctx.drop_point, 1);
    }
}

struct ThreadHooks {
    static void enter_human(SearchContext& ctx)
    {
        ++ctx.polls;
        leave_if_dropped(ctx);
    }
    static void enter_human_leaves(SearchContext& ctx, std::uint32_t count)
    {
        ctx.polls += count;
        ctx.nodes += count;
        leave_if_dropped(ctx);
    }
    static void enter_replayed(SearchContext& ctx, std::uint64_t nodes, std::uint64_t polls)
    {
        ctx.polls += polls;
        ctx.nodes += nodes;
        leave_if_dropped(ctx);
    }
    static void root_move(SearchContext&) {}
};

} // namespace kalonde
