// Handing work from one thread to another, the one way the shell does it: to a main context's
// loop (the UI thread's, or the calling thread's own), later or after a delay, and to a worker of
// GLib's thread pool with an optional completion back on the calling thread. Every piece of work
// runs guarded, so no exception ever unwinds into GLib's dispatch loop or thread pool, and every
// hand-over is marked for ThreadSanitizer here.
//
// The marks: GLib synchronises its queues (a thread pool's queue, a main context's source list)
// with locks inside the uninstrumented library, futexes the detector never sees, so without them
// everything a task or a main-loop callback touches would look as if it raced with the thread
// that posted it. The sender marks the handed-over object just before queueing it, after building
// whatever carries it (a source the loop frees), the receiver after taking it out; in other
// builds both marks are nothing.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

#if defined(__SANITIZE_THREAD__)
#define KESTRONA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTRONA_THREAD_SANITIZER 1
#endif
#endif

#ifdef KESTRONA_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace kestrona::glib {

// Everything this thread wrote before the call happens before what the receiver does after
// `received(handed)` with the same address. For queues of GLib's that the functions below do not
// cover (a GThreadPool of a fixed size).
inline void handing_over([[maybe_unused]] const void* handed) {
#ifdef KESTRONA_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(handed));
#endif
}

inline void received([[maybe_unused]] const void* handed) {
#ifdef KESTRONA_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(handed));
#endif
}

using Work = std::function<void()>;

// Runs `work`; an exception it throws ends there, with one line on standard error. For every
// callback that GLib, GTK or the engine calls.
void run_guarded(const Work& work) noexcept;

// Queues `work` on `context`'s loop (the default main context, the UI thread's, when null), from
// any thread; it runs on a later turn of that loop, never inside this call. Work queued from one
// thread on one context at one priority runs in the order it was queued. Work the loop never
// reaches is released unrun when the context goes.
void run_on_context(GMainContext* context, Work work, int priority = G_PRIORITY_DEFAULT);

// The same on the default main context: the UI thread, which owns every window and web view.
inline void run_on_ui_thread(Work work, int priority = G_PRIORITY_DEFAULT) {
    run_on_context(nullptr, std::move(work), priority);
}

// On a later turn of the calling thread's own loop (its thread-default main context), so that a
// completion never runs inside the call that started the work.
void run_soon(Work work, int priority = G_PRIORITY_DEFAULT_IDLE);

// On the UI thread once `delay` has passed.
void run_on_ui_thread_after(std::chrono::milliseconds delay, Work work, int priority = G_PRIORITY_DEFAULT);

// Runs `work` on a worker of GLib's shared thread pool, for what may block (a bus call, a program
// start); then `done`, when given, on the calling thread's own loop.
void run_on_worker(Work work, Work done = {});

}  // namespace kestrona::glib
