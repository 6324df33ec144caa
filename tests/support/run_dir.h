#pragma once

namespace test_support {
// The folder that holds the generated resource/ (tests run from it).
const char* run_dir();
} // namespace test_support
