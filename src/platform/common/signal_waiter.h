// A window backend's watch over a signal that other threads raise: a thread
// of the backend's own that waits on the signal (std::atomic::wait) while the
// main thread sleeps on the window system, and wakes the main thread through
// it (an event posted to the window system) when the signal changes. It touches only its own request and the signal,
// and calls nothing but the wake it was given, so the threads that raise the
// signal still only store to it and notify it.
//
// The thread waits on the last signal it was asked to watch until that
// signal changes, also after the main thread has woken for another reason:
// a signal it watched must outlive it. Asked to watch another signal
// meanwhile, it takes the new one only once the old one changes; the main
// thread then wakes at its own next moment instead (the next tick, input or
// picture), late but not stuck.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::common {

// How the waiter's thread waits for the signal to change: std::atomic::wait,
// which sleeps until a raising thread notifies. A policy of a backend's own
// may instead give up once the main thread stops watching (`watching` turns
// false); begin() runs first on the waiter's thread.
struct NotifiedWait {
    static void begin() {}
    static void wait(const std::atomic<std::uint32_t>& signal, std::uint32_t seen, const std::atomic<bool>&)
    {
        signal.wait(seen, std::memory_order_acquire);
    }
};

template <class Wait = NotifiedWait>
class BasicSignalWaiter {
public:
    // Called on the waiter's thread, at most once per watch, while the main
    // thread is between watch() and stop_watching().
    using Wake = void (*)();

    // Starts the thread; false when it cannot be started (nothing then
    // wakes the main thread but its own timeouts).
    bool start(Wake wake)
    {
        wake_ = wake;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // The main thread is about to sleep until `signal` no longer holds
    // `seen`: it is woken when that is so, at once if it already is.
    void watch(const std::atomic<std::uint32_t>& signal, std::uint32_t seen)
    {
        {
            std::lock_guard<std::mutex> held(lock_);
            signal_ = &signal;
            seen_ = seen;
            watching_ = true;
        }
        asked_.notify_one();
    }

    // The main thread is awake: no wake comes for this watch after this
    // returns.
    void stop_watching()
    {
        std::lock_guard<std::mutex> held(lock_);
        watching_ = false;
    }

    // Ends the thread, which must not be waiting on a signal that will not
    // change again (the window's waiter is never destroyed).
    ~BasicSignalWaiter()
    {
        {
            std::lock_guard<std::mutex> held(lock_);
            quitting_ = true;
        }
        asked_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void run()
    {
        Wait::begin();
        std::unique_lock<std::mutex> held(lock_);
        for (;;) {
            asked_.wait(held, [this] { return watching_ || quitting_; });
            if (quitting_) {
                return;
            }
            const std::atomic<std::uint32_t>* signal = signal_;
            const std::uint32_t seen = seen_;
            held.unlock();
            Wait::wait(*signal, seen, watching_);
            held.lock();
            // The wake is made under the lock, so that none comes after
            // stop_watching(); it is made once, for the watch still asked
            // for, and only when what it waits for holds.
            if (watching_ && signal_ == signal && signal->load(std::memory_order_acquire) != seen_) {
                watching_ = false;
                wake_();
            }
        }
    }

    std::mutex lock_;
    std::condition_variable asked_;
    const std::atomic<std::uint32_t>* signal_ = nullptr;
    std::uint32_t seen_ = 0;
    std::atomic<bool> watching_{false}; // written under the lock, read by a wait without it
    bool quitting_ = false;
    Wake wake_ = nullptr;
    std::thread thread_;
};

using SignalWaiter = BasicSignalWaiter<>;

} // namespace platform::common
