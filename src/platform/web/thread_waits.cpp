// The threaded page's threads are never cancelled, yet while a thread may be
// cancelled Emscripten's wait on a condition variable wakes every 100 ms to
// look for a cancellation: the idle search threads would keep a few per cent
// of a core busy while the game waits for a click. The page's link routes
// every such wait through here (--wrap), which turns cancellation off for
// the waiting thread first, so that its wait sleeps until it is woken.
#ifdef __EMSCRIPTEN_PTHREADS__

#include <pthread.h>
#include <time.h>

extern "C" {

int __real_pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until);

int __wrap_pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    return __real_pthread_cond_timedwait(condition, mutex, until);
}
}

#endif
