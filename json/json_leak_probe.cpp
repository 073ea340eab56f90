// Makes a small tree, an array holding a 100-byte string and an object with a number, and
// releases it, or with the argument "leak" drops it without a release. The sanitizer build
// runs it both ways under ctest: the leak checker must report the leaked tree together with
// what it owns (the string's 101-byte buffer), and nothing for the released one.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Zjson.h"

int main(int argc, char** argv) {
  // The test options make a report abort; a plain exit keeps ctest reading the output.
  signal(SIGABRT, [](int) { _exit(1); });
  const bool leak = argc > 1 && std::strcmp(argv[1], "leak") == 0;
  JsonArray* volatile tree = new JsonArray;
  tree->AddValueInternal(new JsonString(std::string(100, 'x')));
  auto* object = new JsonObject(true);
  object->InsertInteger("n", 1LL, true);
  tree->AddValueInternal(object);
  if (leak) {
    tree = nullptr;
  } else {
    tree->Release();
  }
  return 0;
}
