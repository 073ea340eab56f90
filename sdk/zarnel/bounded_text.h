// A text of known greatest size, held inside the object.
//
// Code whose texts are bounded (a strftime result, say) builds and returns a BoundedText
// without a heap allocation, where a std::string of more than a few bytes needs one. It is
// not a native parameter or result type: natives return std::string.
//
//   Zarnel::BoundedText<100> text;
//   text.SetSize(strftime(text.Buffer(), text.BufferSize(), "%F", &fields));
//   text == "2024-03-05";         // true: compares the bytes
//   std::string copy = text;      // converts implicitly, as to std::string_view
//
// A new text is empty. The bytes beyond the size are unspecified.
#ifndef HORALUNE_SDK_ZARNEL_BOUNDED_TEXT_H_
#define HORALUNE_SDK_ZARNEL_BOUNDED_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace Zarnel {

template <std::size_t N>
class BoundedText {
  static_assert(N > 0, "a bounded text needs room for its terminating NUL");

 public:
  // The text holds at most kMaxSize bytes; the buffer has room for one more, so that a writer
  // that ends what it writes with a NUL (strftime, snprintf) can write in place.
  static constexpr std::size_t kMaxSize = N - 1;

  BoundedText() = default;

  char* Buffer() { return fBytes; }
  static constexpr std::size_t BufferSize() { return N; }
  // The first size bytes of the buffer become the text; a size above kMaxSize is cut to it.
  void SetSize(std::size_t size) { fSize = size < kMaxSize ? size : kMaxSize; }
  // Removes the first byte of a text that is not empty.
  void RemoveFirst() {
    if (fSize == 0) return;
    std::memmove(fBytes, fBytes + 1, fSize - 1);
    --fSize;
  }

  const char* data() const { return fBytes; }
  std::size_t size() const { return fSize; }
  bool empty() const { return fSize == 0; }

  operator std::string_view() const { return std::string_view(fBytes, fSize); }
  operator std::string() const { return std::string(fBytes, fSize); }

  friend bool operator==(const BoundedText& a, std::string_view b) {
    return std::string_view(a) == b;
  }
  friend bool operator!=(const BoundedText& a, std::string_view b) { return !(a == b); }

 private:
  std::size_t fSize = 0;
  char fBytes[N];  // only the first fSize bytes are set
};

}  // namespace Zarnel

#endif  // HORALUNE_SDK_ZARNEL_BOUNDED_TEXT_H_
