// The two ways a node search meets the world outside it, given to the node
// searches as a type: on the main line every human-side node is a polling
// point at which a pending panel button abandons the search, and each root
// move begun advances the progress bar; in a search thread the polling
// points are only counted, and a dropped task stops at the next one.
#pragma once

#include "game/flow.h"
#include "game/search_context.h"
#include "platform/platform.h"
#include "ui/mouse_cursor.h"

namespace kalonde {

// Counts a root move begun and draws the bar unless the moves are only
// being counted.
inline void root_move_begun()
{
    ++search.progress_done;
    if (search.progress_counting == 0) {
        draw_progress_bar();
    }
}

// The main line's search shows where it is in the game's search record at
// every polling point, for the tools and tests that watch it from there.
inline void show_progress(const SearchContext& ctx)
{
    search.search_depth = ctx.search_depth;
    search.nodes = ctx.nodes;
}

struct MainLineHooks {
    static void enter_human(SearchContext& ctx)
    {
        show_progress(ctx);
        platform::poll();
        if (mouse.PendingButton != BUTTON_NONE) {
            dispatch_button();
        }
    }
    // Enters `count` human-side leaves whose values are known: `count`
    // polling points in a row, each followed by the button check. The polls
    // are made in batches, and the check after each batch sees what a check
    // after each poll would, since only the last poll of a batch can deliver
    // anything.
    static void enter_human_leaves(SearchContext& ctx, std::uint32_t count)
    {
        while (count > 0) {
            const std::uint32_t polled = platform::poll_batch(count);
            ctx.nodes += polled - 1;
            show_progress(ctx);
            if (mouse.PendingButton != BUTTON_NONE) {
                dispatch_button();
            }
            ++ctx.nodes;
            count -= polled;
        }
    }
    static void root_move(SearchContext&) { root_move_begun(); }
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
    static void root_move(SearchContext&) {}
};

} // namespace kalonde
