// Tree -> MessagePack -> tree: whatever the readers accept, the MessagePack writer encodes
// as data that reads back to an equal tree. First byte: bit 0 keeps key order, bit 1 reads
// with the schema (see ReadOptions), bit 6 takes the rest as MessagePack instead of JSON
// text; the rest: the input.
//
// Reals come back as reals without text (compared by value; a NaN is never equal, so trees
// holding one are not compared), and the encoding of the tree read back is the encoding it
// was read from whenever no object is involved (objects are written in hash order).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "json_fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 128 * 1024;  // room for a string of 64 KiB (a 4-byte length)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horalune_fuzz::FuzzCheck;
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  const uint8_t bits = in.Byte();
  horalune_fuzz::ReadOptions options;
  options.keepOrder = (bits & 0x01) != 0;
  options.withSchema = (bits & 0x02) != 0;
  const bool fromMsgPack = (bits & 0x40) != 0;
  const std::string input = in.Rest();

  ParserContext ctx;
  options.Apply(ctx);
  JsonAutoRefPtr<JsonValue> first = fromMsgPack
                                        ? JsonValue::ReadFromMsgPack(input, &ctx, options.Schema())
                                        : JsonValue::ReadFromString(input, &ctx, options.Schema());
  if (!first) return 0;

  std::string packed;
  FuzzCheck(first->WriteToMsgPack(packed), "every tree read from the input can be encoded");
  JsonAutoRefPtr<JsonValue> second = JsonValue::ReadFromMsgPack(packed, &ctx, options.Schema());
  // The text reader takes any scalar for a schema key; the MessagePack reader checks the
  // key's kinds, so a record read from text may hold what it refuses.
  if (!second && options.withSchema && !fromMsgPack &&
      ctx.fError == "value is not of expected type") {
    return 0;
  }
  if (!second) std::fprintf(stderr, "%s\n", ctx.fError.c_str());
  FuzzCheck(static_cast<bool>(second), "the encoding of a tree reads back");
  std::string text;
  first->WriteToString(text);
  if (!horalune_fuzz::MayHoldNonFinite(text)) {
    FuzzCheck(*second == *first, "the encoding reads back to an equal tree");
  }
  std::string again;
  FuzzCheck(second->WriteToMsgPack(again), "the tree read back can be encoded");
  if (text.find('{') == std::string::npos) {
    FuzzCheck(again == packed, "encoding the tree read back gives the same bytes");
  }
  return 0;
}
