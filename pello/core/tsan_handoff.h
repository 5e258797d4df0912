// GLib hands work between threads under locks of its own that ThreadSanitizer cannot see. These
// tell it where such a hand-off happens: release() by the thread that gives a value away before
// passing it to GLib, acquire() by the thread that takes it. Nothing in other builds.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define PELLO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELLO_TSAN 1
#endif
#endif

#ifdef PELLO_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace pello::tsan {

inline void release([[maybe_unused]] void* handed) {
#ifdef PELLO_TSAN
  __tsan_release(handed);
#endif
}

inline void acquire([[maybe_unused]] void* handed) {
#ifdef PELLO_TSAN
  __tsan_acquire(handed);
#endif
}

}  // namespace pello::tsan
