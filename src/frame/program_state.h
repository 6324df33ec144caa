// Every record of the program at once, as a fresh process has it: for the
// tools and tests that run the program, or parts of it, many times in one
// process.
#pragma once

namespace kalonde {

void reset_program_state();

} // namespace kalonde
