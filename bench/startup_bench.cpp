// Start-up on the headless machine up to the first frame of the fly-in:
// loading the data files, building the tables and the geometry, the title
// picture with its fades (in virtual time) and the first frame drawn.
#include "frame/startup.h"
#include "game/flow.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/run_dir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using namespace kalonde;

struct FirstFlyInFrame {};

void BM_StartUpToFirstFlyInFrame(benchmark::State& state)
{
    if (chdir(test_support::run_dir()) != 0) {
        std::abort();
    }
    for (auto _ : state) {
        platform::headless::reset_machine();
        flow.phase = Phase::Title;
        flow.intro_frame = 0;
        // The fly-in counts a frame once it is drawn; the first polling point
        // after that is where start-up has shown its first frame.
        platform::headless::set_polling_hook([](bool) {
            if (flow.phase == Phase::Intro && flow.intro_frame > 0) {
                throw FirstFlyInFrame{};
            }
        });
        try {
            start_up("");
        } catch (const FirstFlyInFrame&) {
            if (flow.intro_frame != 1 || !platform::headless::in_graphics_mode()) {
                state.SkipWithError("stopped before the first fly-in frame");
                break;
            }
        } catch (const platform::ProgramTerminated&) {
            state.SkipWithError("start-up ended (data files missing?)");
            break;
        }
    }
    platform::headless::set_polling_hook(nullptr);
}
BENCHMARK(BM_StartUpToFirstFlyInFrame)->Unit(benchmark::kMillisecond);

} // namespace
