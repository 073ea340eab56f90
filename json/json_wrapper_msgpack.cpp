// Documents handed over as MessagePack bytes in a byte blob.
#include <string>
#include <utility>

#include "Data.h"
#include "JSONWrapper.h"
#include "json_wrapper_internal.h"

namespace Zarnel {
namespace JSON {
namespace {

constexpr char kReadFailed[] = "reading from MsgPack failed";

// The blob's bytes into out: its contiguous bytes when it offers them, otherwise one Read of
// the whole size. False for a short read, and for a size that cannot be held in memory.
bool TakeBytes(const IDataRef& blob, std::string& out) {
  try {
    const uint64_t size = blob.GetSize();
    if (const char* bytes = blob.GetData()) {
      out.assign(bytes, static_cast<size_t>(size));
      return true;
    }
    out.assign(static_cast<size_t>(size), '\0');
    return size == 0 || blob.Read(&out[0], size, 0) == size;
  } catch (...) {
    return false;
  }
}

}  // namespace

AutoRefPtr<IDataRef> JSONWrapper::ToMsgPack(const JSONWrapper& document) {
  std::string bytes;
  const JsonAutoRefPtr<JsonValue>& root = document.GetJSONData()->fRoot;
  try {
    if (root && !root->WriteToMsgPack(bytes)) bytes.clear();
  } catch (...) {
    // An encoding that cannot be completed (a tree nested too deep among them) gives the empty
    // blob, as a failed one does, and no status either.
    bytes.clear();
  }
  return AutoRefPtr<IDataRef>(new Data(std::move(bytes)));
}

bool JSONWrapper::FromMsgPack(const AutoRefPtr<IDataRef>& blob) {
  JSONData& data = *GetJSONData();
  data.ClearError();
  std::string bytes;
  if (!blob || !TakeBytes(*blob, bytes)) {
    data.SetError(kReadFailed);
    return false;
  }
  // Whatever the decoding gives becomes the root: an empty one when it fails, also by an
  // exception.
  JsonAutoRefPtr<JsonValue> decoded;
  try {
    decoded = JsonValue::ReadFromMsgPack(bytes, nullptr, nullptr);
  } catch (...) {
    decoded.reset();
  }
  data.fRoot = std::move(decoded);
  if (data.fRoot) return true;
  data.SetError(kReadFailed);
  return false;
}

}  // namespace JSON
}  // namespace Zarnel
