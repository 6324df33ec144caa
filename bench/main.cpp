// kalonde-bench's entry: Google Benchmark's own options, and --threads N,
// the number of threads the computer's search runs on in the benchmarks that
// do not set it themselves (default 1: the main line alone).
#include "game/search.h"
#include "game/thread_count.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int threads = 1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0) {
            // 0 asks for every hardware thread; otherwise the game's rule.
            const char* text = i + 1 < argc ? argv[++i] : "";
            if (std::strcmp(text, "0") == 0) {
                threads = 0;
            } else if (kalonde::read_thread_count(text, threads) != kalonde::ThreadCountText::Count) {
                std::fprintf(stderr, "kalonde-bench: --threads needs 0 (every hardware thread) or a whole number "
                                     "from 1 to %d, not '%s'\n",
                             kalonde::MAX_SEARCH_THREADS, text);
                return 2;
            }
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    kalonde::start_search_threads(threads);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
