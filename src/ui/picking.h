// Which board square lies under the cursor, from the last projected grid.
#pragma once

#include <cstdint>

namespace kalonde {

struct BoardPicking {
    std::int16_t top_x[11]{};
    std::int16_t bottom_x[11]{};
    std::int16_t row_y[11]{};
    std::int16_t picked_column = -1;
    std::int16_t picked_row = 0;
};
extern BoardPicking picking;
// Puts the record back as a fresh process has it.
void reset_picking();

enum class LineSide { Left, On, Right };

void pick_square();
LineSide column_line_side(std::int16_t top_x, std::int16_t bottom_x);

} // namespace kalonde
