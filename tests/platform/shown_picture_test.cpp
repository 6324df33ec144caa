// The copy of the picture last shown, by which the window and the page draw
// only a changed picture.
#include "platform/common/shown_picture.h"

#include <gtest/gtest.h>

namespace {

using platform::common::ShownPicture;

TEST(ShownPicture, DiffersOnlyWhenTheScreenOrTheRegistersChangedOrItWasForgotten)
{
    static std::uint8_t screen[kalonde::SCREEN_BYTES] = {};
    std::uint8_t registers[kalonde::PALETTE_BYTES] = {};
    ShownPicture drawn;
    EXPECT_TRUE(drawn.differs(screen, registers)); // nothing drawn yet
    drawn.take(screen, registers);
    EXPECT_FALSE(drawn.differs(screen, registers));
    screen[kalonde::SCREEN_BYTES - 1] = 5;
    EXPECT_TRUE(drawn.differs(screen, registers));
    drawn.take(screen, registers);
    registers[0] = 1;
    EXPECT_TRUE(drawn.differs(screen, registers));
    drawn.take(screen, registers);
    drawn.forget();
    EXPECT_TRUE(drawn.differs(screen, registers));
}

} // namespace
