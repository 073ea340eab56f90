// Running a test body on a thread with a small stack, as hosts run their calls.
#ifndef HORALUNE_JSON_JSON_TEST_THREAD_H_
#define HORALUNE_JSON_JSON_TEST_THREAD_H_

#include <pthread.h>

#include <cstddef>
#include <functional>

#include "gtest/gtest.h"

namespace json_test {

// 1 MiB, as hosts give their call threads. AddressSanitizer's frames take several times the
// room, so its builds get 8 MiB: still a hundred times too little for a recursion over a
// million levels.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kHostStackBytes = 8u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kHostStackBytes = 8u << 20;
#else
constexpr size_t kHostStackBytes = 1u << 20;
#endif
#else
constexpr size_t kHostStackBytes = 1u << 20;
#endif

// Runs body on a new thread with a stack of kHostStackBytes and waits for it.
inline void OnHostStack(const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kHostStackBytes), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

}  // namespace json_test

#endif  // HORALUNE_JSON_JSON_TEST_THREAD_H_
