// The threaded page's signal waiter (page_signal_waiter.h).
#include "platform/web/page_signal_waiter.h"

#ifdef __EMSCRIPTEN_PTHREADS__

#include "platform/common/signal_waiter.h"
#include "platform/web/page_calls.h"

#include <emscripten/threading.h>
#include <pthread.h>

// Emscripten's queues of work proxied to another thread (its proxying.h,
// which is not among the headers it installs).
extern "C" {
struct em_proxying_queue;
em_proxying_queue* emscripten_proxy_get_system_queue();
int emscripten_proxy_async(em_proxying_queue* queue, pthread_t target, void (*function)(void*), void* argument);
}

namespace platform::web {

namespace {

// On the page's thread, from the queue that the waiter's call goes to.
void wake_page(void*)
{
    kalonde_page_wake();
}

void nothing(void*) {}

// The queue makes its record for the page's thread on its first use: that
// use is made at start, so that no wake allocates memory.
void send_to_page(void (*function)(void*))
{
    emscripten_proxy_async(emscripten_proxy_get_system_queue(), emscripten_main_browser_thread_id(), function,
                           nullptr);
}

// The C++ library's atomic wait only polls here and its notify wakes
// nothing, so the waiter sleeps on the signal's word with WebAssembly's own
// wait, a slice at a time, and looks again after each: a change is seen
// within a slice. It waits only while the page's thread is watching, so
// the page's idle time costs nothing.
struct SlicedWait {
    static constexpr long long SLICE_NANOS = 500000;

    // Emscripten wakes a cancellable wait every 100 ms to look for a
    // cancellation, which this thread never gets.
    static void begin()
    {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        send_to_page(nothing);
    }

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

// On the waiter's thread.
void wake_from_waiter()
{
    send_to_page(wake_page);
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
