// The tick handler, its installation, and the waits every delay is built on.
#include "frame/timer.h"

#include "frame/startup.h"

namespace kalonde {

// Keeps time by hooking tick_handler in front of the handler already there, which it still calls,
// while the waits poll TickCount and leave the program if the window closes.
TickTimer timer;

void reset_timer()
{
    timer = TickTimer{};
}

void tick_handler()
{
    timer.TickCount = static_cast<std::uint16_t>(timer.TickCount + 1);
    timer.TieBreakCounter = static_cast<std::uint16_t>(timer.TieBreakCounter + 1);
    if (timer.prior_handler != nullptr) {
        timer.prior_handler();
    }
}

void install_tick_timer()
{
    // Saved before it is replaced; a second install without a removal would make tick_handler its
    // own prior handler and call itself endlessly.
    timer.prior_handler = platform::get_tick_vector();
    platform::set_tick_vector(tick_handler);
}

void remove_tick_timer()
{
    platform::set_tick_vector(timer.prior_handler);
}

void restart_tick_count()
{
    timer.TickCount = 0;
}

void wait_ticks(std::uint16_t ticks)
{
    while (timer.TickCount < ticks) {
        platform::idle();
        quit_if_window_closed();
    }
}

void pause_ticks(std::uint16_t ticks)
{
    restart_tick_count();
    wait_ticks(ticks);
}

} // namespace kalonde
