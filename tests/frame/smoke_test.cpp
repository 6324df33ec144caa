/*
 * Confirms the test program builds and the tick count starts at zero.
 */
#include <gtest/gtest.h>
#include "frame/timer.h"
TEST(Smoke, Builds) { EXPECT_EQ(kalonde::timer.TickCount, 0); }
