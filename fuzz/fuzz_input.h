// Helpers shared by the fuzz targets: a reader that splits one fuzzer input into the typed
// pieces a target needs, and the check that turns a broken property into a crash the fuzzer
// records.
//
//   FuzzInput in(data, size);
//   const bool keepOrder = in.Bool();        // one byte; false once the input is used up
//   const std::string format = in.Line();    // up to the next "\n"
//   const std::string rest = in.Rest();      // everything left
//
// Every read succeeds: past the end numbers are 0 and texts are empty, so any input is a
// valid test case. Line-separated pieces keep the seed corpora readable as text files.
#ifndef HORALUNE_FUZZ_FUZZ_INPUT_H_
#define HORALUNE_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace horalune_fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : fData(reinterpret_cast<const char*>(data)), fSize(size) {}

  bool Empty() const { return fPos >= fSize; }

  uint8_t Byte() { return Empty() ? 0 : static_cast<uint8_t>(fData[fPos++]); }
  bool Bool() { return (Byte() & 1) != 0; }

  // The next sizeof(T) bytes, little-endian (missing bytes are 0).
  template <typename T>
  T Integral() {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(Byte()) << (8 * i);
    return static_cast<T>(value);
  }

  // The bytes up to the next "\n" (consumed, not returned), or up to the end.
  std::string Line() {
    if (Empty()) return std::string();
    const void* found = std::memchr(fData + fPos, '\n', fSize - fPos);
    const size_t end =
        found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - fData) : fSize;
    std::string line(fData + fPos, end - fPos);
    fPos = found != nullptr ? end + 1 : end;
    return line;
  }

  // A decimal integer written on its own line ("-3600"); 0 for anything else. Readable in
  // the seed files, and any bytes still give a value.
  int64_t LineNumber() {
    const std::string line = Line();
    return std::strtoll(line.c_str(), nullptr, 10);
  }

  // A decimal real on its own line ("-3600", "1e300", "nan"); 0 for anything else.
  double LineReal() {
    const std::string line = Line();
    return std::strtod(line.c_str(), nullptr);
  }

  // Everything not read yet.
  std::string Rest() {
    std::string rest(fData + fPos, fSize - fPos);
    fPos = fSize;
    return rest;
  }

 private:
  const char* fData;
  size_t fSize;
  size_t fPos = 0;
};

// Stops the process with a message when a property the target checks does not hold; the
// fuzzer records the input as a crash, and a replay fails.
inline void FuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace horalune_fuzz

#endif  // HORALUNE_FUZZ_FUZZ_INPUT_H_
