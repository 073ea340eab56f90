// Leaks one block on purpose. The sanitizer build runs it under ctest and passes only when
// LeakSanitizer reports the leak, which shows that the leak checker really runs in the tests.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

int main() {
  // The test options make a report abort; a plain exit keeps ctest reading the output.
  signal(SIGABRT, [](int) { _exit(1); });
  void* volatile block = std::malloc(64);
  block = nullptr;
  return 0;
}
