// Leaks one block on purpose. The sanitizer build runs it under ctest and passes only when
// LeakSanitizer reports the leak, which shows that the leak checker really runs in the tests.
#include <cstdlib>

int main() {
  void* volatile block = std::malloc(64);
  block = nullptr;
  return 0;
}
