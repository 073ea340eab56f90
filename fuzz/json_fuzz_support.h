// What the JSON fuzz targets share: the schema they read compiled objects with, the
// reader options a fuzzed byte selects, and the deep-copy check.
#ifndef HORALUNE_FUZZ_JSON_FUZZ_SUPPORT_H_
#define HORALUNE_FUZZ_JSON_FUZZ_SUPPORT_H_

#include <cstdint>
#include <string>

#include "Zjson.h"
#include "fuzz_input.h"

namespace horalune_fuzz {

// A record schema with every kind of key: required, typed, untyped, nested compiled object,
// arrays. Built once and only read afterwards. Seeds use these keys so that the fuzzer
// starts from inputs that match and fail the schema.
inline const JsonCompiledObjectContext& FuzzSchema() {
  static const JsonCompiledObjectContext* sSchema = [] {
    using C = JsonCompiledObjectContext;
    auto* inner = new C;  // kept for the life of the process, like the schema itself
    inner->AddKey("x", C::kNumber, nullptr);
    inner->AddKey("y", C::kNumber | C::kRequired, nullptr);
    auto* schema = new C;
    schema->AddKey("id", C::kNumber | C::kRequired, nullptr);
    schema->AddKey("name", C::kString | C::kNull, nullptr);
    schema->AddKey("on", C::kBoolean, nullptr);
    schema->AddKey("tags", C::kArrayMask, nullptr);
    schema->AddKey("any", 0, nullptr);
    schema->AddKey("obj", C::kObject, nullptr);
    schema->AddKey("sub", C::kCompiledObject, inner);
    return schema;
  }();
  return *sSchema;
}

// Reader options from one fuzzed byte. Bit 0: keep key order; bit 1: read with FuzzSchema;
// bit 2: strict; bit 3: allow non-UTF-8; bit 4: no whole-input UTF-8 check; bit 5: detect
// MessagePack.
struct ReadOptions {
  bool keepOrder = false;
  bool withSchema = false;
  bool strict = false;
  bool allowNonUTF8 = false;
  bool noPrecheck = false;
  bool detectMsgPack = false;

  static ReadOptions FromByte(uint8_t bits) {
    ReadOptions o;
    o.keepOrder = (bits & 0x01) != 0;
    o.withSchema = (bits & 0x02) != 0;
    o.strict = (bits & 0x04) != 0;
    o.allowNonUTF8 = (bits & 0x08) != 0;
    o.noPrecheck = (bits & 0x10) != 0;
    o.detectMsgPack = (bits & 0x20) != 0;
    return o;
  }

  void Apply(ParserContext& ctx) const {
    ctx.fKeepOrder = keepOrder;
    ctx.fStrict = strict;
    ctx.fAllowNonUTF8 = allowNonUTF8;
    ctx.fPrecheckUTF8 = !noPrecheck;
    ctx.fDetectMsgPack = detectMsgPack;
  }

  const JsonCompiledObjectContext* Schema() const { return withSchema ? &FuzzSchema() : nullptr; }
};

// Whether a tree whose JSON text this is may hold a NaN or an infinity (MessagePack input and
// document operations can make them). NaN equals nothing, and the writer's "nan" and "inf"
// do not read back, so round-trip checks leave such trees out; a string that merely contains
// the letters is left out too, which only costs a check.
inline bool MayHoldNonFinite(const std::string& text) {
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// Every tree can be deep-copied, and the copy equals its source unless the tree's compact
// text says it may hold a NaN.
inline void CheckDeepCopy(const JsonValue& value, const std::string& compact) {
  JsonAutoRefPtr<JsonValue> copy = JsonValue::Copy(value);
  FuzzCheck(static_cast<bool>(copy), "every tree can be copied");
  if (!MayHoldNonFinite(compact)) FuzzCheck(*copy == value, "a deep copy equals its source");
}

}  // namespace horalune_fuzz

#endif  // HORALUNE_FUZZ_JSON_FUZZ_SUPPORT_H_
