// Text -> tree -> text -> tree: whatever the reader accepts, the writer writes as text that
// reads back to an equal tree, compact and indented alike. First byte: bit 0 keeps key
// order, bit 1 reads with the schema (see ReadOptions); the rest: the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "json_fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horalune_fuzz::FuzzCheck;
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  const uint8_t bits = in.Byte();
  horalune_fuzz::ReadOptions options;
  options.keepOrder = (bits & 0x01) != 0;
  options.withSchema = (bits & 0x02) != 0;
  const std::string text = in.Rest();

  ParserContext ctx;
  options.Apply(ctx);
  JsonAutoRefPtr<JsonValue> first = JsonValue::ReadFromString(text, &ctx, options.Schema());
  if (!first) return 0;

  std::string compact;
  first->WriteToString(compact);
  JsonAutoRefPtr<JsonValue> second = JsonValue::ReadFromString(compact, &ctx, options.Schema());
  if (!second) std::fprintf(stderr, "%s\n", ctx.fError.c_str());
  FuzzCheck(static_cast<bool>(second), "the compact text of a tree reads back");
  FuzzCheck(*second == *first, "the compact text reads back to an equal tree");

  std::string pretty;
  first->WriteToStringPretty(pretty, "\t", "\r\n");
  JsonAutoRefPtr<JsonValue> third = JsonValue::ReadFromString(pretty, &ctx, options.Schema());
  if (!third) std::fprintf(stderr, "%s\n", ctx.fError.c_str());
  FuzzCheck(static_cast<bool>(third), "the indented text of a tree reads back");
  FuzzCheck(*third == *first, "the indented text reads back to an equal tree");

  // Comparing converted every real that kept its text; written now, with the digits it was
  // read with, each must still read back to the same value.
  std::string converted;
  second->WriteToString(converted);
  JsonAutoRefPtr<JsonValue> fourth = JsonValue::ReadFromString(converted, &ctx, options.Schema());
  FuzzCheck(fourth && *fourth == *first, "converted reals keep their values through text");
  return 0;
}
