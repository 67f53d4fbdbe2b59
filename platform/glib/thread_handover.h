// Marks a hand-over from one thread to another that travels through GLib's own queues (a thread
// pool's queue, a main context's source list) for ThreadSanitizer. GLib synchronises those with
// locks inside the uninstrumented library, futexes the detector never sees, so without the marks
// everything a task or a main-loop callback touches would look as if it raced with the thread
// that posted it. The sender marks the handed-over object just before queueing it, after building
// whatever carries it (a source the loop frees), the receiver after taking it out; in other
// builds both marks are nothing.
#pragma once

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
// `received(handed)` with the same address.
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

}  // namespace kestrona::glib
