// Where the tests find the built module: libHoralune.so beside the test executable (every
// target lands at the top of the build tree).
#ifndef HORALUNE_TESTS_MODULE_PATH_H_
#define HORALUNE_TESTS_MODULE_PATH_H_

#include <unistd.h>

#include <string>

namespace horalune_test {

inline std::string ExecutableDirectory() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

inline std::string ModulePath() { return ExecutableDirectory() + "/libHoralune.so"; }

}  // namespace horalune_test

#endif  // HORALUNE_TESTS_MODULE_PATH_H_
