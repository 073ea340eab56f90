// Compiled objects: JSON objects whose keys a schema fixes in advance.
//
// A schema (JsonCompiledObjectContext) numbers its keys densely from 0 and gives each a kind
// mask and optionally a nested schema. A compiled object keeps one slot per key, addressed by
// key index, so known records are read and written without hashing member names.
//
//   JsonCompiledObjectContext schema;
//   size_t kId = schema.AddKey("id", JsonCompiledObjectContext::kNumber |
//                                    JsonCompiledObjectContext::kRequired, nullptr);
//   auto rec = JsonCompiledObject::ReadFromString("{\"id\":7}", &schema, nullptr);
//   rec->KeyValAsInteger(kId);   // 7
//
// Schemas are not reference-counted: whoever builds one keeps it alive while any compiled
// object or reader uses it. Once objects are built on it a schema is only read and may be
// shared by threads.
#ifndef HORALUNE_JSON_JSON_COMPILED_OBJECT_H_
#define HORALUNE_JSON_JSON_COMPILED_OBJECT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "json_value.h"

class JsonArray;
class JsonObject;

class JsonCompiledObjectContext {
 public:
  // Kind mask bits. A mask of 0 accepts any value; readers do not tell the array bits apart.
  static constexpr unsigned short kString = 0x0001;
  static constexpr unsigned short kNumber = 0x0002;
  static constexpr unsigned short kBoolean = 0x0004;
  static constexpr unsigned short kNull = 0x0008;
  static constexpr unsigned short kArrayMask = 0x00F0;
  static constexpr unsigned short kObject = 0x0100;
  static constexpr unsigned short kCompiledObject = 0x0200;  // needs a nested schema
  static constexpr unsigned short kRequired = 0x0400;        // Completed() needs a value

  // The index given for a key the schema lacks.
  static constexpr size_t sMaxIndex = std::numeric_limits<size_t>::max();

  // The key's index. A known key keeps its index, mask and nested schema; a new compiled-
  // object key without a nested schema becomes an object key.
  size_t AddKey(const std::string& key, unsigned short mask, JsonCompiledObjectContext* sub);
  // The key's index, or sMaxIndex.
  size_t GetIndexForKey(const std::string& key) const;

  size_t KeyCount() const { return fKeys.size(); }
  const std::string& KeyName(size_t index) const { return fKeys[index]; }
  unsigned short TypeMask(size_t index) const { return fTypeMasks[index]; }
  const JsonCompiledObjectContext* SubContext(size_t index) const { return fSubContexts[index]; }

 private:
  std::vector<std::string> fKeys;
  std::unordered_map<std::string, size_t> fKeyIndex;
  std::vector<unsigned short> fTypeMasks;
  std::vector<JsonCompiledObjectContext*> fSubContexts;
};

class JsonCompiledObject : public JsonValue {
 public:
  // One empty slot per key of the schema (none without a schema, which may be null).
  explicit JsonCompiledObject(const JsonCompiledObjectContext* context);
  // Deep copy on the same schema.
  JsonCompiledObject(const JsonCompiledObject& other)
      : JsonCompiledObject(other, json_internal::kRootDepth) {}
  // The deep copy of other as the depth-th of nested containers (the copy walk's step).
  JsonCompiledObject(const JsonCompiledObject& other, size_t depth);
  // Both assignments build the new slots before releasing the old ones.
  JsonCompiledObject& operator=(const JsonCompiledObject& other);
  JsonCompiledObject& operator=(JsonCompiledObject&& other) noexcept;
  ~JsonCompiledObject() override;

  const JsonCompiledObjectContext* Context() const { return fContext; }
  // Filled slots.
  size_t Size() const { return static_cast<size_t>(fCountFilled); }
  bool Empty() const { return fCountFilled == 0; }
  // Slots (one per schema key known when the object was built).
  size_t SlotCount() const { return fValues.size(); }
  // The schema's name of the key, or "" for an index without a slot.
  std::string KeyName(size_t index) const;
  // True without a schema, or when every required key has a value.
  bool Completed() const;

  // By index; an index without a slot finds nothing.
  bool HasKey(size_t index) const;
  JsonAutoRefPtr<JsonValue> At(size_t index) const;
  bool Erase(size_t index);
  // False for an index without a slot; a null v empties the slot. None checks the kind mask.
  bool InsertValue(size_t index, const JsonAutoRefPtr<JsonValue>& v);
  bool InsertValueInternal(size_t index, JsonValue* v);
  bool InsertValue(size_t index, const JsonValue& v);
  bool InsertString(size_t index, const std::string& text);  // false for invalid UTF-8
  bool InsertInteger(size_t index, long long v);
  bool InsertInteger(size_t index, unsigned long long v);
  bool InsertReal(size_t index, double v);
  bool InsertBool(size_t index, bool v);
  bool InsertNull(size_t index);

  // By key name, through the schema.
  JsonAutoRefPtr<JsonValue> At(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  bool Erase(const std::string& key);
  JsonValue* GetSubNode(const std::string& key) override;

  std::string KeyValAsString(size_t index) const;
  long long KeyValAsInteger(size_t index) const;
  double KeyValAsReal(size_t index) const;
  bool KeyValAsBool(size_t index) const;
  JsonAutoRefPtr<JsonObject> KeyValAsObject(size_t index) const;
  JsonAutoRefPtr<JsonCompiledObject> KeyValAsCompObject(size_t index) const;
  JsonAutoRefPtr<JsonArray> KeyValAsArray(size_t index) const;

  // Calls fn per filled slot in index order, the value held for the call.
  void ForEach(
      const std::function<void(size_t index, const JsonAutoRefPtr<JsonValue>& value)>& fn) const;

  // Same schema object, same slot count, equal values slot by slot.
  bool IsEqual(const JsonCompiledObject& other) const;
  // IsEqual of this container as the depth-th of nested ones (the equality walk's step).
  bool IsEqualAt(const JsonCompiledObject& other, size_t depth) const;

  void AppendToString(std::string& out) const override;
  // The compact text of this container as the depth-th of nested ones (the writer's step).
  void AppendCompact(std::string& out, size_t depth) const;
  void AppendToStringPretty(std::string& out, const std::string& indent, const std::string& newline,
                            int level) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;

  // One compiled object at ctx.fPos on the schema; null on failure with ctx.fError set.
  static JsonCompiledObject* Parse(const std::string& text, ParserContext& ctx,
                                   const JsonCompiledObjectContext* schema);
  static JsonCompiledObject* ParseFromMsgPack(const char*& p, const char* end, size_t count,
                                              ParserContext& ctx,
                                              const JsonCompiledObjectContext* schema);
  // The whole text as a compiled object; null (with no message) for another kind of value.
  static JsonAutoRefPtr<JsonCompiledObject> ReadFromString(const std::string& text,
                                                           const JsonCompiledObjectContext* schema,
                                                           ParserContext* ctx);
  static JsonAutoRefPtr<JsonCompiledObject> ReadFromMsgPack(const std::string& data,
                                                            const JsonCompiledObjectContext* schema,
                                                            ParserContext* ctx);

 private:
  friend class json_internal::TreeRelease;

  void ReleaseAll() noexcept;
  size_t IndexOf(const std::string& key) const;

  const JsonCompiledObjectContext* fContext;
  uint64_t fCountFilled;
  std::vector<JsonValue*> fValues;
};

// Write-through reference to one slot; like ObjectRef, over a key index.
class CompObjectRef {
 public:
  CompObjectRef(JsonCompiledObject* object, size_t index);
  CompObjectRef(const CompObjectRef& other);
  ~CompObjectRef();

  CompObjectRef& operator=(const JsonAutoRefPtr<JsonValue>& v);  // null empties the slot
  CompObjectRef& operator=(const std::string& s);                // refused when not UTF-8
  CompObjectRef& operator=(long long v);
  CompObjectRef& operator=(int v);
  CompObjectRef& operator=(unsigned long long v);
  CompObjectRef& operator=(double v);
  CompObjectRef& operator=(const CompObjectRef& other);
  CompObjectRef& operator=(CompObjectRef&& other) noexcept;

 private:
  JsonCompiledObject* fObject;
  size_t fIndex;
  JsonAutoRefPtr<JsonValue> fValue;
};

#endif  // HORALUNE_JSON_JSON_COMPILED_OBJECT_H_
