// Shared by the test programs: where the generated data files are.
#include "support/run_dir.h"

namespace test_support {
const char* run_dir() { return KALONDE_RUN_DIR; }
} // namespace test_support
