// JSON arrays: an ordered sequence of value slots addressed by a zero-based index.
//
//   JsonArray a;
//   a.AddInteger(1);
//   a.AddString(std::string("x"), nullptr, false);  // false: the text is checked for UTF-8
//   a.AtIndexAsInteger(0);                           // 1
#ifndef HORALUNE_JSON_JSON_ARRAY_H_
#define HORALUNE_JSON_JSON_ARRAY_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "json_value.h"

class JsonObject;

class JsonArray : public JsonValue {
 public:
  JsonArray() : JsonValue(kTypeArray) {}
  // Deep copy, reserving exactly the source's number of slots.
  JsonArray(const JsonArray& other) : JsonArray(other, json_internal::kRootDepth) {}
  // The deep copy of other as the depth-th of nested containers (the copy walk's step).
  JsonArray(const JsonArray& other, size_t depth);
  // Both assignments build the new slots before releasing the old ones, so assigning from
  // one of this array's own descendants is safe.
  JsonArray& operator=(const JsonArray& other);
  JsonArray& operator=(JsonArray&& other) noexcept;
  ~JsonArray() override;

  // Slots, empty ones included.
  size_t Size() const { return fValues.size(); }
  bool Empty() const { return fValues.empty(); }
  // Room reserved for slots; shows the growth rule (1 slot for one element, then 10).
  size_t Capacity() const { return fValues.capacity(); }

  // Appends; a null value appends nothing.
  void AddValue(const JsonAutoRefPtr<JsonValue>& v);
  void AddValue(JsonAutoRefPtr<JsonValue>&& v);
  void AddValue(const JsonValue& v);  // a deep copy
  void AddValueInternal(JsonValue* v);
  // Unless isUTF8, an invalid text appends nothing and sets *ok false (ok may be null).
  void AddString(const std::string& text, bool* ok, bool isUTF8);
  void AddString(std::string&& text, bool* ok, bool isUTF8);
  void AddInteger(long long v);
  void AddReal(double v);  // no text, 0 digits
  void AddBool(bool v);
  void AddNull();

  // Inserts v before the slot at index; nothing when v is null or index >= Size().
  void InsertValueAtIndex(size_t index, const JsonAutoRefPtr<JsonValue>& v);
  // Replaces the slot; a null v removes the last slot or puts a JsonNull in any other.
  // Nothing when index >= Size() (the Internal form then releases v).
  void SetValueAtIndex(size_t index, const JsonAutoRefPtr<JsonValue>& v);
  void SetValueAtIndexInternal(size_t index, JsonValue* v);
  void EraseAtIndex(size_t index);
  // Removes up to count slots from start; returns how many went.
  size_t Erase(size_t start, size_t count);

  // Reads; an index out of range or an empty slot gives the default.
  JsonAutoRefPtr<JsonValue> AtIndex(size_t index) const;
  std::string AtIndexAsString(size_t index) const;
  long long AtIndexAsInteger(size_t index) const;
  double AtIndexAsReal(size_t index) const;
  bool AtIndexAsBool(size_t index) const;
  JsonAutoRefPtr<JsonObject> AtIndexAsObject(size_t index) const;
  JsonAutoRefPtr<JsonArray> AtIndexAsArray(size_t index) const;

  // The slot named by a decimal step (leading digits; the rest ignored), borrowed.
  JsonValue* GetSubNode(const std::string& step) override;

  // Calls fn per slot while the index is below the size (read again before each call), the
  // value held for the call. Does nothing when fn is empty.
  void ForEach(
      const std::function<void(size_t index, const JsonAutoRefPtr<JsonValue>& value)>& fn) const;
  // Calls fn for every slot (never stopping early) with the value borrowed; fn reports
  // failure through ok and a text through error. Up to 20 texts are appended to errors as
  // "Item '<n>' has error '<text>'", separated by ", ". Returns ok.
  bool ForEachWithUserData(
      const std::function<void(size_t index, const JsonValue* value, void* userData, bool& ok,
                               std::string* error)>& fn,
      void* userData, std::string* errors) const;

  // Same size and, index by index, equal values.
  bool IsEqual(const JsonArray& other) const;
  // IsEqual of this container as the depth-th of nested ones (the equality walk's step).
  bool IsEqualAt(const JsonArray& other, size_t depth) const;

  void AppendToString(std::string& out) const override;
  // The compact text of this container as the depth-th of nested ones (the writer's step).
  void AppendCompact(std::string& out, size_t depth) const;
  void AppendToStringPretty(std::string& out, const std::string& indent, const std::string& newline,
                            int level) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;

  // One array at ctx.fPos, which must hold "["; with a schema every element is read as a
  // compiled object on it.
  static JsonArray* Parse(const std::string& text, ParserContext& ctx,
                          const JsonCompiledObjectContext* schema);
  static JsonArray* ParseFromMsgPack(const char*& p, const char* end, size_t count,
                                     ParserContext& ctx, const JsonCompiledObjectContext* schema);
  // The whole text as an array; null (with no message) when it holds another kind of value.
  static JsonAutoRefPtr<JsonArray> ReadFromString(const std::string& text, ParserContext* ctx,
                                                  const JsonCompiledObjectContext* schema);
  static JsonAutoRefPtr<JsonArray> ReadFromMsgPack(const std::string& data, ParserContext* ctx,
                                                   const JsonCompiledObjectContext* schema);

 private:
  friend class json_internal::TreeRelease;

  void Grow();
  void ReleaseAll() noexcept;

  // The slots of small arrays come from the value pool like the values themselves.
  std::vector<JsonValue*, json_internal::PoolAllocator<JsonValue*>> fValues;
};

// Write-through reference to one slot. The value found when it was made is kept (never
// refreshed); every assignment does nothing when the reference holds no array.
class ArrayRef {
 public:
  ArrayRef(JsonArray* array, size_t index);
  ArrayRef(const ArrayRef& other);
  ~ArrayRef();

  ArrayRef& operator=(const JsonAutoRefPtr<JsonValue>& v);
  ArrayRef& operator=(const std::string& s);  // invalid UTF-8 stores ""
  ArrayRef& operator=(long long v);
  ArrayRef& operator=(int v);
  ArrayRef& operator=(unsigned long long v);
  ArrayRef& operator=(double v);
  ArrayRef& operator=(const ArrayRef& other);  // shares other's captured value
  ArrayRef& operator=(ArrayRef&& other) noexcept;

 private:
  JsonArray* fArray;
  size_t fIndex;
  JsonAutoRefPtr<JsonValue> fValue;
};

#endif  // HORALUNE_JSON_JSON_ARRAY_H_
