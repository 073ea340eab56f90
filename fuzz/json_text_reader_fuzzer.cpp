// The JSON text reader on any bytes, with every combination of its options, through the
// general entry and the typed entries. First byte: the options (see ReadOptions); the rest:
// the text.
//
// Checked: a failed read gives no value and a message; a successful one consumed the whole
// input, and its tree can be written (compact and indented), copied into an equal tree, and
// destroyed; the whole-input UTF-8 check changes no result. ASan and UBSan catch the rest.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "json_fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

// The checks that hold for every read, whatever its entry.
template <typename T>
void CheckRead(const JsonAutoRefPtr<T>& value, const ParserContext& ctx) {
  using horalune_fuzz::FuzzCheck;
  FuzzCheck(ctx.fDepth == 0, "the nesting depth is back to 0 after a read");
  if (!value) return;
  FuzzCheck(ctx.fError.empty(), "a read that gave a value has no message");
  std::string compact;
  value->WriteToString(compact);
  FuzzCheck(!compact.empty(), "every value has a text");
  std::string pretty;
  value->WriteToStringPretty(pretty, "  ", "\n");
  // MessagePack input (detected) may hold a NaN, which equals nothing.
  horalune_fuzz::CheckDeepCopy(*value, compact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using horalune_fuzz::FuzzCheck;
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  const horalune_fuzz::ReadOptions options = horalune_fuzz::ReadOptions::FromByte(in.Byte());
  const std::string text = in.Rest();

  ParserContext ctx;
  options.Apply(ctx);
  JsonAutoRefPtr<JsonValue> value = JsonValue::ReadFromString(text, &ctx, options.Schema());
  FuzzCheck(value ? ctx.fComplete : !ctx.fError.empty(),
            "a read either consumed the whole input or says why it failed");
  CheckRead(value, ctx);

  // The whole-input UTF-8 check only saves the per-string checks: without it the same text
  // gives the same tree, or the same failure at the same place.
  ParserContext other;
  options.Apply(other);
  other.fPrecheckUTF8 = !other.fPrecheckUTF8;
  JsonAutoRefPtr<JsonValue> again = JsonValue::ReadFromString(text, &other, options.Schema());
  FuzzCheck(static_cast<bool>(again) == static_cast<bool>(value),
            "the UTF-8 precheck changes no outcome");
  if (value) {
    std::string compact;
    value->WriteToString(compact);
    if (!horalune_fuzz::MayHoldNonFinite(compact)) {
      FuzzCheck(*again == *value, "the UTF-8 precheck changes no tree");
    }
  } else {
    FuzzCheck(other.fError == ctx.fError && other.fLine == ctx.fLine,
              "the UTF-8 precheck changes no failure");
  }

  // The typed entries read the same text again on the same (reused) context.
  CheckRead(JsonObject::ReadFromString(text, &ctx), ctx);
  CheckRead(JsonArray::ReadFromString(text, &ctx, options.Schema()), ctx);
  CheckRead(JsonCompiledObject::ReadFromString(text, &horalune_fuzz::FuzzSchema(), &ctx), ctx);
  // Without a context: default options.
  CheckRead(JsonValue::ReadFromString(text, nullptr, nullptr), ParserContext());
  return 0;
}
