// Shared between the browser backend's files.
#pragma once

#include <cstdint>

namespace platform::web {

// The 768 colour register values (0..63) as they stand now.
const std::uint8_t* colour_registers();

} // namespace platform::web
