// A copy of the screen memory and the colour registers as last shown, for
// the backends that draw only a changed picture: whether the picture
// changed since it was last shown.
#pragma once

#include "shared_constants.h"

#include <cstdint>
#include <cstring>

namespace platform::common {

class ShownPicture {
public:
    bool differs(const std::uint8_t* screen, const std::uint8_t* rgb) const
    {
        return !valid_ || std::memcmp(screen_, screen, kalonde::SCREEN_BYTES) != 0 ||
               std::memcmp(rgb_, rgb, kalonde::PALETTE_BYTES) != 0;
    }

    void take(const std::uint8_t* screen, const std::uint8_t* rgb)
    {
        std::memcpy(screen_, screen, kalonde::SCREEN_BYTES);
        std::memcpy(rgb_, rgb, kalonde::PALETTE_BYTES);
        valid_ = true;
    }

    // Nothing is shown any more: the next picture differs whatever it is.
    void forget() { valid_ = false; }

private:
    std::uint8_t screen_[kalonde::SCREEN_BYTES] = {};
    std::uint8_t rgb_[kalonde::PALETTE_BYTES] = {};
    bool valid_ = false;
};

} // namespace platform::common
