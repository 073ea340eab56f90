// Zarnel::Data: a blob of bytes at the host boundary, owning its bytes.
//
//   Zarnel::AutoRefPtr<Zarnel::IDataRef> blob(new Zarnel::Data(std::string("\x80", 1)));
//   char byte = 0;
//   blob->Read(&byte, 1, 0);   // 1; byte == '\x80'
//
// Any byte values, NUL included; the size is the number of bytes. The host calls the
// operations directly, so none of them throws: each gives its neutral result instead (0,
// false, null, or an empty blob for an Assign that cannot copy).
//
// Threads: any number of reads at once; Interface_Assign must not run at the same time as
// any other operation on the same blob.
#ifndef HORALUNE_JSON_DATA_H_
#define HORALUNE_JSON_DATA_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "zarnel/host_interfaces.h"
#include "zarnel/object.h"

namespace Zarnel {

class Data : public InterfaceImpl<IDataRef> {
 public:
  // Takes over the bytes without copying them.
  explicit Data(std::string&& bytes) noexcept;
  // Copies the bytes.
  explicit Data(const std::string_view& bytes);

  uint64_t Interface_GetSize() const override;
  // Replaces the bytes by a copy of size bytes at data. A null data gives an empty blob, and
  // so does a copy that cannot be made.
  void Interface_Assign(const char* data, uint64_t size) override;
  // Copies min(count, size - offset) bytes from offset into buffer and returns that number;
  // 0 when offset is at or past the end, and 0 without writing for a null buffer.
  uint64_t Interface_Read(char* buffer, uint64_t count, uint64_t offset) const override;
  // Whether other holds the same bytes; false for a null other and for a blob of another size
  // (no byte is read then). Uses other's contiguous bytes when it offers them and otherwise
  // reads it in chunks of at most 8192 bytes, stopping at the first chunk that differs or
  // comes back short. False when other fails by an exception.
  bool Interface_IsEqual(IDataRef* other) const override;
  // A new blob with a copy of the bytes (one reference for the caller); null when the copy
  // cannot be made.
  IDataRef* Interface_Clone() const override;
  // The first byte; never null, also for an empty blob. Valid until the next Interface_Assign
  // or the blob's destruction.
  const char* Interface_GetData() const override;

 private:
  std::string fPayload;
};

}  // namespace Zarnel

#endif  // HORALUNE_JSON_DATA_H_
