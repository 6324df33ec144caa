// The picture's pacing in the windows and the page: a changed picture is
// shown at once when the rate allows, held back and due later when it does
// not (longer from inside computations), and shown again when asked.
#include "platform/common/picture_pacing.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::common;

constexpr Nanos MS = NANOS_PER_MILLI;
constexpr PictureRate CANVAS_LIKE{0, 33 * MS, true};

struct PacingTest : ::testing::Test {
    VideoMemory video;
    void SetUp() override { video.set_graphics_mode(); }
    void change() { ++video.screen[0]; }
    // A picture shown from a wait at `at`, then a change to the screen.
    void shown_then_changed(PicturePacing& pacing, Nanos at)
    {
        ASSERT_TRUE(pacing.show_now(video, at, From::Wait));
        pacing.shown(at);
        change();
    }
};

TEST_F(PacingTest, WindowsShowAtMostSeventyASecondFromAWaitAndTwentyFromAComputation)
{
    EXPECT_EQ(WINDOW_PICTURE_RATE.from_wait, NANOS_PER_SECOND / 70);
    EXPECT_EQ(WINDOW_PICTURE_RATE.from_computation, NANOS_PER_SECOND / 20);
    PicturePacing pacing{WINDOW_PICTURE_RATE};
    EXPECT_TRUE(pacing.show_now(video, 1000 * MS, From::Wait)); // the first picture at once
    pacing.shown(1000 * MS);
    EXPECT_FALSE(pacing.show_now(video, 1001 * MS, From::Wait)); // unchanged
    EXPECT_EQ(pacing.picture_due(), NEVER);

    struct Case {
        Nanos after;
        From from;
        bool shown;
    };
    const Case cases[] = {
        {10 * MS, From::Wait, false},       {15 * MS, From::Wait, true},         {30 * MS, From::Computation, false},
        {50 * MS, From::Computation, true}, {49 * MS, From::Computation, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after / MS << " ms");
        PicturePacing p{WINDOW_PICTURE_RATE};
        shown_then_changed(p, 1000 * MS);
        EXPECT_EQ(p.show_now(video, 1000 * MS + c.after, c.from), c.shown);
        // A change held back is due one wait interval after the last picture.
        EXPECT_EQ(p.picture_due(), c.shown ? NEVER : 1000 * MS + NANOS_PER_SECOND / 70);
    }
}

TEST_F(PacingTest, NothingIsShownOrDueOutOfGraphicsModeOrUnseen)
{
    PicturePacing pacing{WINDOW_PICTURE_RATE};
    shown_then_changed(pacing, 100 * MS);
    EXPECT_FALSE(pacing.show_now(video, 101 * MS, From::Wait));
    EXPECT_NE(pacing.picture_due(), NEVER);
    EXPECT_FALSE(pacing.show_now(video, 200 * MS, From::Wait, false)); // minimised: no wake for it
    EXPECT_EQ(pacing.picture_due(), NEVER);
    video.graphics_mode = false;
    EXPECT_FALSE(pacing.show_now(video, 300 * MS, From::Wait));
    EXPECT_EQ(pacing.picture_due(), NEVER);
    video.graphics_mode = true;
    EXPECT_TRUE(pacing.show_now(video, 400 * MS, From::Wait)); // the change is still there to show
}

TEST_F(PacingTest, ARedrawShowsTheSamePictureAgainAtTheRateOrAtOnceWhereAsked)
{
    for (const PictureRate& rate : {WINDOW_PICTURE_RATE, CANVAS_LIKE}) {
        PicturePacing pacing{rate};
        ASSERT_TRUE(pacing.show_now(video, 100 * MS, From::Computation));
        pacing.shown(100 * MS);
        pacing.redraw();
        EXPECT_EQ(pacing.show_now(video, 101 * MS, From::Computation), rate.redraw_at_once);
        if (!rate.redraw_at_once) {
            EXPECT_TRUE(pacing.show_now(video, 200 * MS, From::Computation)); // once the interval passed
        }
        EXPECT_FALSE(pacing.show_now(video, 300 * MS, From::Computation)); // once is enough
    }
}

TEST_F(PacingTest, ThePageDrawsAtOnceFromAWaitSoNothingIsEverDueThere)
{
    PicturePacing pacing{CANVAS_LIKE};
    shown_then_changed(pacing, 100 * MS);
    EXPECT_FALSE(pacing.show_now(video, 110 * MS, From::Computation)); // held inside the computation
    EXPECT_TRUE(pacing.show_now(video, 111 * MS, From::Wait));        // drawn at the next wait
    EXPECT_EQ(pacing.picture_due(), NEVER);
}

TEST_F(PacingTest, AClosedWindowShowsItsNextPictureAtOnce)
{
    PicturePacing pacing{WINDOW_PICTURE_RATE};
    shown_then_changed(pacing, 100 * MS);
    EXPECT_FALSE(pacing.show_now(video, 101 * MS, From::Wait));
    pacing.forget();
    EXPECT_EQ(pacing.picture_due(), NEVER);
    EXPECT_TRUE(pacing.show_now(video, 102 * MS, From::Computation));
}

} // namespace
