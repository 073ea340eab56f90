// The MessagePack reader on any bytes, with every combination of the reader options, through
// the general entry and the typed entries. First byte: the options (see ReadOptions); the
// rest: the data.
//
// Checked: a failed read gives no value and a message; a successful one consumed the data,
// and its tree can be written as MessagePack and as JSON text, copied into an equal tree (a
// NaN read from the data never equals itself, so such trees are not compared), and
// destroyed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "json_fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

template <typename T>
void CheckRead(const JsonAutoRefPtr<T>& value, const ParserContext& ctx) {
  using horalune_fuzz::FuzzCheck;
  FuzzCheck(ctx.fDepth == 0, "the nesting depth is back to 0 after a read");
  if (!value) return;
  FuzzCheck(ctx.fError.empty(), "a read that gave a value has no message");
  std::string packed;
  value->WriteToMsgPack(packed);
  std::string text;
  value->WriteToString(text);
  horalune_fuzz::CheckDeepCopy(*value, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horalune_fuzz::FuzzCheck;
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  const horalune_fuzz::ReadOptions options = horalune_fuzz::ReadOptions::FromByte(in.Byte());
  const std::string bytes = in.Rest();

  ParserContext ctx;
  options.Apply(ctx);
  JsonAutoRefPtr<JsonValue> value = JsonValue::ReadFromMsgPack(bytes, &ctx, options.Schema());
  FuzzCheck(value ? ctx.fComplete : !ctx.fError.empty(),
            "a read either consumed the whole input or says why it failed");
  FuzzCheck(ctx.fPos <= bytes.size(), "the position stays inside the data");
  CheckRead(value, ctx);

  CheckRead(JsonObject::ReadFromMsgPack(bytes, &ctx), ctx);
  CheckRead(JsonArray::ReadFromMsgPack(bytes, &ctx, options.Schema()), ctx);
  CheckRead(JsonCompiledObject::ReadFromMsgPack(bytes, &horalune_fuzz::FuzzSchema(), &ctx), ctx);
  CheckRead(JsonValue::ReadFromMsgPack(bytes, nullptr, nullptr), ParserContext());
  return 0;
}
