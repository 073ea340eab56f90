// The module's byte blob.
#include "Data.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace Zarnel {
namespace {

// The chunk in which a blob without contiguous bytes is compared.
constexpr uint64_t kCompareChunk = 8192;

}  // namespace

Data::Data(std::string&& bytes) noexcept : fPayload(std::move(bytes)) {}

Data::Data(const std::string_view& bytes) : fPayload(bytes) {}

uint64_t Data::Interface_GetSize() const { return fPayload.size(); }

void Data::Interface_Assign(const char* data, uint64_t size) {
  try {
    if (data == nullptr) {
      fPayload.clear();
      return;
    }
    std::string copy(data, static_cast<size_t>(size));
    fPayload.swap(copy);
  } catch (...) {
    fPayload.clear();
  }
}

uint64_t Data::Interface_Read(char* buffer, uint64_t count, uint64_t offset) const {
  if (buffer == nullptr || offset >= fPayload.size()) return 0;
  const uint64_t n = std::min<uint64_t>(count, fPayload.size() - offset);
  if (n > 0) std::memcpy(buffer, fPayload.data() + offset, static_cast<size_t>(n));
  return n;
}

bool Data::Interface_IsEqual(IDataRef* other) const {
  try {
    if (other == nullptr || other->GetSize() != fPayload.size()) return false;
    if (fPayload.empty()) return true;
    if (const char* bytes = other->GetData()) {
      return std::memcmp(bytes, fPayload.data(), fPayload.size()) == 0;
    }
    std::unique_ptr<char[]> chunk(new char[kCompareChunk]);
    for (uint64_t offset = 0; offset < fPayload.size();) {
      const uint64_t wanted = std::min<uint64_t>(kCompareChunk, fPayload.size() - offset);
      if (other->Read(chunk.get(), wanted, offset) != wanted) return false;
      if (std::memcmp(chunk.get(), fPayload.data() + offset, static_cast<size_t>(wanted)) != 0) {
        return false;
      }
      offset += wanted;
    }
    return true;
  } catch (...) {
    return false;
  }
}

IDataRef* Data::Interface_Clone() const {
  try {
    return new Data(std::string_view(fPayload));
  } catch (...) {
    return nullptr;
  }
}

const char* Data::Interface_GetData() const { return fPayload.data(); }

}  // namespace Zarnel
