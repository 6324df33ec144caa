// The one time base: two 16-bit counters advanced by the periodic tick, and
// the two forms of timed step that every delay of the game uses.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace kalonde {

struct TickTimer {
    std::uint16_t TickCount = 0;       // reset by callers, then polled
    std::uint16_t TieBreakCounter = 0; // never reset; its low bit breaks ties
    platform::TickHandler prior_handler = nullptr;
};
extern TickTimer timer;
// Puts the record back as a fresh process has it.
void reset_timer();

void install_tick_timer();
void remove_tick_timer();
void tick_handler();

// A timed step begins: TickCount from 0.
void restart_tick_count();

// Polls (sleeping between ticks) until TickCount >= ticks.
void wait_ticks(std::uint16_t ticks);

// Paced step: reset TickCount, do the work, then wait; the step lasts as long
// as the work or the given ticks, whichever is longer.
template <class Work>
void paced_step(std::uint16_t ticks, Work&& work)
{
    restart_tick_count();
    work();
    wait_ticks(ticks);
}

// Pause: reset TickCount and wait; comes on top of the work done before it.
void pause_ticks(std::uint16_t ticks);

} // namespace kalonde
