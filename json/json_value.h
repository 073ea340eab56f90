// The value model of the JSON document library: reference counting, the abstract value with
// its type codes and virtual encoders, the six scalar classes, deep copy, conversions,
// equality and path lookup.
//
// A document is a tree of heap-allocated values. A value created with `new` carries one
// reference owned by its creator; containers own one reference per filled slot. Operations
// that hand out a child in a JsonAutoRefPtr add a reference for the caller; GetSubNode lends
// a raw pointer; operations whose names end in `Internal` adopt the caller's reference.
//
//   JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString("[1,2.5]", nullptr, nullptr);
//   std::string text;
//   v->WriteToString(text);                      // "[1,2.5]"
//   JsonAutoRefPtr<JsonValue> two = v->NodeFromPath("/1");
//   double d = two->GetAsReal();                 // 2.5
//
// Threads: reference counts are atomic; everything else assumes one thread per tree at a
// time. Even reads write: the first read of a real kept as text converts it.
#ifndef HORALUNE_JSON_JSON_VALUE_H_
#define HORALUNE_JSON_JSON_VALUE_H_

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "JsonAutoRefPtr.h"
#include "json_nesting.h"
#include "json_parser_context.h"
#include "json_pool.h"

class BigEndianWriter;
class JsonCompiledObjectContext;
class JsonValue;

namespace json_internal {
// The release of a container's tree (the containers' friend).
class TreeRelease {
 public:
  // Releases the slots of a container that is going away (from its destructor, or from a
  // copy constructor that fails), and with them the slots of every container whose last
  // reference goes. The containers down to kRecursionDepth below this one are released by
  // recursion; below that a loop takes over, which keeps the way back to the containers above
  // in the slots it went down through. So any depth goes on a bounded stack and without
  // allocating. Leaves an array or a compiled object with no slots, and an object either
  // with no members or with its values marked released (JsonObject::fValuesReleased, which
  // says what such an object may still do), for its destructor.
  static void ReleaseChildren(JsonValue* container) noexcept;

 private:
  static constexpr size_t kRecursionDepth = 64;

  // Releases the slots of a container that is the depth-th below the one ReleaseChildren
  // was given (0 for that one), leaving it as ReleaseChildren does.
  template <class Slots>
  static void ReleaseSlots(Slots slots, size_t depth) noexcept;
  // Destroys a container whose last reference went, the depth-th below the one
  // ReleaseChildren was given, its tree first.
  static void DestroyContainer(JsonValue* container, size_t depth) noexcept;
  // ReleaseChildren by the loop alone.
  static void ReleaseByLoop(JsonValue* container) noexcept;
  template <class Slots>
  static JsonValue* ReleaseFromBack(const Slots& slots, JsonValue* link) noexcept;
  static bool HasSlots(const JsonValue* v) noexcept;
  // Calls visit with the slot view of a container of any of the three kinds.
  template <class Visit>
  static auto WithSlots(JsonValue* container, Visit&& visit);
};
}  // namespace json_internal

// Root of the reference-counted values. Every constructor, the copy constructor included,
// starts the count at 1: a copy never inherits its source's count.
class JsonUseCounted {
 public:
  JsonUseCounted() noexcept : fUseCount(1) {}
  JsonUseCounted(const JsonUseCounted&) noexcept : fUseCount(1) {}
  JsonUseCounted& operator=(const JsonUseCounted&) noexcept { return *this; }

  // Atomically adds one reference.
  virtual void AddRef() const noexcept;
  // Atomically drops one reference; destroys the object and returns true when it was the
  // last. Releasing without a reference is a programming error (asserted). A container's
  // destruction releases its whole tree on a bounded stack (json_internal::TreeRelease), so a
  // tree of any depth may go.
  virtual bool Release() const noexcept;
  virtual ~JsonUseCounted();

  // The current count; for diagnostics and tests only (it may change at once on other threads).
  int32_t UseCount() const noexcept { return fUseCount.load(std::memory_order_relaxed); }

 protected:
  // Drops one reference without destroying the object; true when it was the last, the
  // caller then destroying it.
  bool DropReference() const noexcept {
    assert(fUseCount.load(std::memory_order_relaxed) > 0 && "fUseCount > 0");
    // A count of 1 is the caller's own reference: no other thread holds one to add or drop
    // concurrently, so the last reference goes without a locked read-modify-write (the
    // acquire load still orders the releases other threads made before). This is the common
    // case when a tree is destroyed.
    if (fUseCount.load(std::memory_order_acquire) == 1) return true;
    return fUseCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }

  mutable std::atomic<int32_t> fUseCount;

 private:
  friend class json_internal::TreeRelease;
};

class JsonValue : public JsonUseCounted {
 public:
  enum EJsonValueType : uint32_t {
    kTypeString = 0,
    kTypeInteger = 1,
    kTypeReal = 2,
    kTypeObject = 3,
    kTypeCompiledObject = 4,
    kTypeArray = 5,
    kTypeTrue = 6,
    kTypeFalse = 7,
    kTypeNull = 8,
  };
  // Type names indexed by type code: "String", "Integer", ... "Null".
  static const char* const fTypeStrings[9];

  ~JsonValue() override;

  // Values live in the block pool (json_pool.h), so making and dropping the many small nodes
  // of a document skips the general allocator; any thread may release a value.
  static void* operator new(size_t size) { return json_internal::PoolAllocate(size); }
  static void operator delete(void* p, size_t size) noexcept { json_internal::PoolFree(p, size); }

  // Appends the compact JSON text of the value. The writers, the MessagePack encoder, the
  // deep copies and equality throw json_internal::NestingTooDeep (json_nesting.h) for a tree
  // with more nested containers than the readers accept.
  virtual void AppendToString(std::string& out) const = 0;
  // Appends the indented text of a value at nesting depth level; scalars write their compact
  // form, containers override it.
  virtual void AppendToStringPretty(std::string& out, const std::string& indent,
                                    const std::string& newline, int level) const;
  // Appends the MessagePack encoding of the value.
  virtual void AppendToMsgPack(BigEndianWriter* writer) const = 0;
  // The child named by one path step, borrowed (no reference added); null when there is none.
  virtual JsonValue* GetSubNode(const std::string& name);

  EJsonValueType Type() const { return static_cast<EJsonValueType>(fType); }
  // The name of the type code; never null.
  const char* TypeAsString() const;

  // Replace out by the compact or the indented text (out is left unspecified when they
  // throw).
  void WriteToString(std::string& out) const;
  void WriteToStringPretty(std::string& out, const std::string& indent,
                           const std::string& newline) const;
  // Replaces out by the MessagePack encoding; false (out empty) when a length cannot be
  // encoded; out is empty too when it throws.
  bool WriteToMsgPack(std::string& out) const;

  // Deep copies: a new tree with count 1 (as a smart pointer, or a raw pointer the caller owns).
  static JsonAutoRefPtr<JsonValue> Copy(const JsonValue& v);
  static JsonValue* CopyNoARefPtr(const JsonValue& v);

  // Structural UTF-8 check (lead bytes and the count of continuation bytes only; overlong
  // forms, encoded surrogates and values above U+10FFFF pass). position, when not null,
  // receives the length on success and the index of the failing lead byte otherwise.
  static bool IsUTF8(const std::string& text, size_t* position);
  // The same check of the n bytes at text.
  static bool IsUTF8(const char* text, size_t n, size_t* position);

  // Conversions: true on success; out always written (0, 0.0, false on failure; GetAsString
  // never fails). Strings convert through the number at their start.
  bool GetAsString(std::string& out) const;
  bool GetAsInteger(long long& out) const;
  bool GetAsReal(double& out) const;
  bool GetAsBool(bool& out) const;
  std::string GetAsString() const;
  long long GetAsInteger() const;
  double GetAsReal() const;
  bool GetAsBool() const;

  // The value at a "/"-separated path of member names and array indices (one leading "/"
  // ignored), with a reference added; null when a step finds nothing. The empty path gives
  // this value.
  JsonAutoRefPtr<JsonValue> NodeFromPath(const std::string& path) const;

  // Reads one whole JSON text (a MessagePack map or array when ctx asks to detect them).
  // ctx may be null (default options); schema may be null (plain objects). Null on failure,
  // with the message and line in ctx.
  static JsonAutoRefPtr<JsonValue> ReadFromString(const std::string& text, ParserContext* ctx,
                                                  const JsonCompiledObjectContext* schema);
  // Reads one whole MessagePack value; null on failure with the message in ctx.
  static JsonAutoRefPtr<JsonValue> ReadFromMsgPack(const std::string& data, ParserContext* ctx,
                                                   const JsonCompiledObjectContext* schema);

  // Reader building blocks: read at ctx.fPos and advance it. Value results own one
  // reference; null (false) on failure with ctx.fError set.
  static JsonValue* Parse(const std::string& text, ParserContext& ctx,
                          const JsonCompiledObjectContext* schema);
  static JsonValue* ParseNumber(const std::string& text, ParserContext& ctx);
  static bool ParseString(const std::string& text, std::string& out, ParserContext& ctx);
  static void SkipBOM(const std::string& text, ParserContext& ctx);
  static void SkipWhitespace(const std::string& text, ParserContext& ctx);
  // One MessagePack value at p; p advances past it.
  static JsonValue* ParseFromMsgPack(const char*& p, const char* end, ParserContext& ctx,
                                     const JsonCompiledObjectContext* schema);

 protected:
  explicit JsonValue(EJsonValueType type) noexcept : fType(type) {}
  JsonValue(const JsonValue&) noexcept = default;
  JsonValue& operator=(const JsonValue&) noexcept = default;

  uint32_t fType;
};

// Deep equality: same type code and equal content; object key order plays no part.
bool operator==(const JsonValue& a, const JsonValue& b);
bool operator!=(const JsonValue& a, const JsonValue& b);

namespace json_internal {
// operator== of two values inside depth nested containers (0 at the top, so that a container
// among them is at depth + 1, json_nesting.h): the step of the containers' equality, which
// passes the depth down to bound its recursion.
bool EqualAt(const JsonValue& a, const JsonValue& b, size_t depth);
// JsonValue::CopyNoARefPtr of a value inside depth nested containers (0 at the top, as for
// EqualAt): the step of the containers' deep copies, which passes the depth down to bound
// their recursion.
JsonValue* CopyAt(const JsonValue& v, size_t depth);
// Whether v is an Object, a CompiledObject or an Array.
inline bool IsContainer(const JsonValue& v) {
  return v.Type() == JsonValue::kTypeObject || v.Type() == JsonValue::kTypeArray ||
         v.Type() == JsonValue::kTypeCompiledObject;
}
}  // namespace json_internal

// Writes "*** Object counters not activated" and a newline to standard output.
void PrintCounter();

class JsonString : public JsonValue {
 public:
  // Unless *skipCheck is true, an invalid UTF-8 text is replaced by "" and *ok becomes
  // false; otherwise *ok becomes true. Both pointers may be null.
  JsonString(const std::string& text, bool* skipCheck = nullptr, bool* ok = nullptr);
  JsonString(std::string&& text, bool* skipCheck = nullptr, bool* ok = nullptr);
  JsonString(const JsonString& other) = default;

  std::string Get() const { return fValue; }
  void Get(std::string& out) const { out = fValue; }
  bool IsEqual(const JsonString& other) const { return fValue == other.fValue; }

  void AppendToString(std::string& out) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;

 private:
  std::string fValue;
};

class JsonInteger : public JsonValue {
 public:
  static constexpr long long sMinInt64 = std::numeric_limits<long long>::min();
  static constexpr long long sMaxInt64 = std::numeric_limits<long long>::max();
  static constexpr unsigned long long sMaxUInt64 = std::numeric_limits<unsigned long long>::max();
  static constexpr unsigned long long sMaxUInt64Div10 = 1844674407370955161ULL;

  explicit JsonInteger(long long value) : JsonValue(kTypeInteger), fValue(value) {}
  // Marks the value as large unsigned when it exceeds sMaxInt64; the bool is ignored.
  JsonInteger(unsigned long long value, bool)
      : JsonValue(kTypeInteger),
        fValue(static_cast<long long>(value)),
        fIsLargeUnsigned(value > static_cast<unsigned long long>(sMaxInt64)) {}
  JsonInteger(const JsonInteger& other) = default;

  // The signed value; 0 for a large unsigned value.
  long long Get() const { return fIsLargeUnsigned ? 0 : fValue; }
  void Get(long long& out) const { out = Get(); }
  // The unsigned value; 0 for a negative value.
  void Get(unsigned long long& out) const {
    out = fIsLargeUnsigned ? static_cast<unsigned long long>(fValue)
                           : (fValue < 0 ? 0 : static_cast<unsigned long long>(fValue));
  }
  bool IsLargeUnsigned() const { return fIsLargeUnsigned; }
  bool IsEqual(const JsonInteger& other) const {
    return fValue == other.fValue && fIsLargeUnsigned == other.fIsLargeUnsigned;
  }

  void AppendToString(std::string& out) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;

 private:
  long long fValue;
  bool fIsLargeUnsigned = false;
};

// A real number. One read from text keeps its text until its value is first asked for, so a
// number read and written back unread keeps its characters.
class JsonReal : public JsonValue {
 public:
  static constexpr double sMax = std::numeric_limits<double>::max();
  static constexpr double sLowest = std::numeric_limits<double>::lowest();
  static constexpr double sInfinity = std::numeric_limits<double>::infinity();

  // digits is the output precision; 0 means the shortest text that reads back the same.
  JsonReal(double value, int digits) : JsonValue(kTypeReal), fValue(value), fDigits(digits) {}
  // Keeps the number text; the value is converted on first read.
  JsonReal(std::string&& text, int digits)
      : JsonValue(kTypeReal), fValue(0.0), fText(std::move(text)), fDigits(digits) {}
  JsonReal(const JsonReal& other) = default;

  // The value, converting a kept text first (so this const read changes the object).
  double Get() const;
  void Get(double& out) const { out = Get(); }
  bool IsEqual(const JsonReal& other) const { return Get() == other.Get(); }

  // The number at the start of text, read as the C library's decimal conversion reads it in
  // the C locale (leading white space, one sign, the inf and nan spellings; no hexadecimal
  // form), whatever the process locale. 0.0 for text without a number; a value too small
  // becomes 0 or a subnormal; beyond the double's range (either sign) positive infinity.
  static double StrToDouble(const std::string& text);

  void AppendToString(std::string& out) const override;
  // What AppendToString appends, inline for the writer's container loops: the kept text as
  // it stands, or the text of the value.
  void AppendText(std::string& out) const {
    if (!fText.empty()) {
      out.append(fText);
    } else {
      AppendValueText(out);
    }
  }
  void AppendToMsgPack(BigEndianWriter* writer) const override;

 private:
  // The text of the value, for a real without kept text.
  void AppendValueText(std::string& out) const;

  mutable double fValue;
  mutable std::string fText;
  int fDigits;
};

class JsonTrue : public JsonValue {
 public:
  JsonTrue() : JsonValue(kTypeTrue) {}
  JsonTrue(const JsonTrue&) : JsonValue(kTypeTrue) {}
  void AppendToString(std::string& out) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;
};

class JsonFalse : public JsonValue {
 public:
  JsonFalse() : JsonValue(kTypeFalse) {}
  JsonFalse(const JsonFalse&) : JsonValue(kTypeFalse) {}
  void AppendToString(std::string& out) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;
};

class JsonNull : public JsonValue {
 public:
  JsonNull() : JsonValue(kTypeNull) {}
  JsonNull(const JsonNull&) : JsonValue(kTypeNull) {}
  void AppendToString(std::string& out) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;
};

#endif  // HORALUNE_JSON_JSON_VALUE_H_
