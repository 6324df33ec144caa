// When a backend shows the screen: only when it changed since it was last
// shown (or must be shown again), and at most so often, more rarely from
// inside long computations. A change held back by that limit is remembered,
// so a wait can wake to show it (picture_due()). Each backend calls
// show_now() from its present and, when it says so, draws with its host's
// calls and tells shown().
#pragma once

#include "platform/common/shown_picture.h"
#include "platform/common/tick_clock.h"
#include "platform/common/video_memory.h"
#include "platform/common/wait_loops.h"

namespace platform::common {

struct PictureRate {
    Nanos from_wait;        // the least time between two pictures from a wait
    Nanos from_computation; // and from poll() inside a long computation
    bool redraw_at_once;    // a picture that must be shown again waits for no interval
};

// The windows: at most about 70 pictures a second; from inside long
// computations at most 20, so that a present waiting for the display's
// vertical sync never holds them up (a swap only waits when the one before
// is still pending).
inline constexpr PictureRate WINDOW_PICTURE_RATE{NANOS_PER_SECOND / 70, NANOS_PER_SECOND / 20, false};

class PicturePacing {
public:
    explicit constexpr PicturePacing(PictureRate rate) : rate_(rate) {}

    // Whether to show the screen now, at `now`, where it can be seen
    // (`visible`): it is in graphics mode and changed since it was last
    // shown, or must be shown again, and the rate allows it. When it does,
    // the picture counts as shown; the backend draws it and calls shown().
    bool show_now(const VideoMemory& video, Nanos now, From from, bool visible = true)
    {
        waiting_ = false;
        if (!video.graphics_mode || !visible) {
            return false; // nothing to see; drawn again when it can be
        }
        if (!must_show_ && !shown_.differs(video.screen, video.colours.rgb)) {
            return false;
        }
        const Nanos interval = from == From::Computation ? rate_.from_computation : rate_.from_wait;
        const Nanos since = now > last_shown_ ? now - last_shown_ : 0;
        const bool at_once = must_show_ && rate_.redraw_at_once;
        if (shown_once_ && !at_once && since < interval) {
            waiting_ = true;
            return false;
        }
        shown_.take(video.screen, video.colours.rgb);
        must_show_ = false;
        return true;
    }

    // The picture show_now() allowed was drawn; `at` is the moment the
    // interval counts from.
    void shown(Nanos at)
    {
        last_shown_ = at;
        shown_once_ = true;
    }

    // When a change held back by the rate may be shown; NEVER when none is.
    Nanos picture_due() const { return waiting_ ? last_shown_ + rate_.from_wait : NEVER; }

    // The picture must be shown again whatever changed (the window was
    // uncovered, resized, or the mode set).
    void redraw() { must_show_ = true; }

    // Nothing is shown any more (the window was closed, or the page shows
    // its text): the next picture is shown at once whatever it is.
    void forget()
    {
        shown_.forget();
        shown_once_ = false;
        waiting_ = false;
        must_show_ = false;
    }

private:
    PictureRate rate_;
    ShownPicture shown_;
    bool must_show_ = false;
    bool waiting_ = false; // a change held back by the rate
    bool shown_once_ = false;
    Nanos last_shown_ = 0;
};

} // namespace platform::common
