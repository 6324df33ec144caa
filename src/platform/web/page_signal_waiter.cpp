// The threaded page's signal waiter (page_signal_waiter.h).
#include "platform/web/page_signal_waiter.h"

#ifdef __EMSCRIPTEN_PTHREADS__

#include "platform/common/signal_waiter.h"
#include "platform/web/page_calls.h"

#include <emscripten/threading.h>
#include <pthread.h>

namespace platform::web {

namespace {

// The C++ library's atomic wait only polls here and its notify wakes
// nothing, so the waiter sleeps on the signal's word with WebAssembly's own
// wait, a slice at a time, and looks again after each: a change is seen
// within a slice. It waits only while the page's thread is watching, so
// the page's idle time costs nothing.
struct SlicedWait {
    static constexpr long long SLICE_NANOS = 500000;

    // Emscripten wakes a cancellable wait every 100 ms to look for a
    // cancellation, which this thread never gets.
    static void begin() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr); }

    static void wait(const std::atomic<std::uint32_t>& signal, std::uint32_t seen, const std::atomic<bool>& watching)
    {
        static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(int));
        int* word = reinterpret_cast<int*>(const_cast<std::atomic<std::uint32_t>*>(&signal));
        while (signal.load(std::memory_order_acquire) == seen && watching.load(std::memory_order_acquire)) {
            __builtin_wasm_memory_atomic_wait32(word, static_cast<int>(seen), SLICE_NANOS);
        }
    }
};

using PageSignalWaiter = common::BasicSignalWaiter<SlicedWait>;

// Made once and never destroyed: its thread may still be looking at the last
// signal when the program ends.
PageSignalWaiter* waiter = nullptr;
bool tried = false;

// On the page's thread, from the queue that the waiter's call goes to.
void wake_page()
{
    kalonde_page_wake();
}

// On the waiter's thread.
void wake_from_waiter()
{
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_V, wake_page);
}

} // namespace

bool start_signal_waiter()
{
    if (!tried) {
        tried = true;
        auto* made = new PageSignalWaiter;
        if (made->start(wake_from_waiter)) {
            waiter = made;
        } else {
            delete made;
        }
    }
    return waiter != nullptr;
}

void watch_signal(const std::atomic<std::uint32_t>& signal, std::uint32_t seen)
{
    if (waiter != nullptr) {
        waiter->watch(signal, seen);
    }
}

void stop_watching_signal()
{
    if (waiter != nullptr) {
        waiter->stop_watching();
    }
}

} // namespace platform::web

#else

namespace platform::web {

bool start_signal_waiter()
{
    return false;
}

void watch_signal(const std::atomic<std::uint32_t>&, std::uint32_t) {}

void stop_watching_signal() {}

} // namespace platform::web

#endif
