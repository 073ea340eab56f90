// JSON objects: members looked up by hashing, optionally walked in insertion order.
//
// Order rule: an object walks in insertion order when it was built with keepOrder and its
// next insertion index is at most twice its size (erasures leave holes in the order; too many
// holes fall back to the map's own order until enough keys are added again). ForEach,
// StartTraversal and the text writer apply this rule.
//
//   JsonObject o(true);
//   o.InsertInteger("a", 1LL, true);
//   o.InsertString("b", "x", true, false);   // false: the value text is checked for UTF-8
//   std::string text;
//   o.WriteToString(text);                    // {"a":1,"b":"x"}
#ifndef HORALUNE_JSON_JSON_OBJECT_H_
#define HORALUNE_JSON_JSON_OBJECT_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json_member_map.h"
#include "json_value.h"

class JsonArray;
class ObjectStepper;

class JsonObject : public JsonValue {
 public:
  using MemberMap = JsonMemberMap;

  explicit JsonObject(bool keepOrder = false);
  // Deep copy: the same keys and insertion indices, each value copied.
  JsonObject(const JsonObject& other) : JsonObject(other, json_internal::kRootDepth) {}
  // The deep copy of other as the depth-th of nested containers (the copy walk's step).
  JsonObject(const JsonObject& other, size_t depth);
  // Both assignments build the new members before releasing the old ones, so assigning from
  // one of this object's own descendants is safe.
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&& other) noexcept;
  ~JsonObject() override;

  // Members, empty slots included.
  size_t Size() const { return fMembers.size(); }
  bool Empty() const { return fMembers.empty(); }
  bool KeepOrder() const { return fKeepOrder; }
  // The insertion index the next new key receives.
  uint64_t NextIndex() const { return fNextIndex; }
  // Whether walks currently follow insertion order (the order rule).
  bool WalksInInsertionOrder() const { return fKeepOrder && fNextIndex <= 2 * fMembers.size(); }

  bool HasKey(const std::string& key) const;
  // The member's value with a reference added; null when absent or empty.
  JsonAutoRefPtr<JsonValue> At(const std::string& key) const;
  // The member's value, borrowed (no reference added), or null when the key is absent or
  // its slot is empty; for callers that hold the key as a view and need no copy of it.
  const JsonValue* Find(std::string_view key) const;
  // True when the key was a member; its value is released.
  bool Erase(const std::string& key);
  JsonValue* GetSubNode(const std::string& key) override;

  // Inserts. A null value erases the key (and still reports true). A key (or value) flag that
  // is false has the text checked for UTF-8; an invalid text fails the insert, changes
  // nothing and releases a value handed over for adoption.
  bool InsertValueWithNonUTF8Key(const std::string& key, const JsonAutoRefPtr<JsonValue>& v);
  bool InsertValueWithNonUTF8Key(std::string&& key, JsonAutoRefPtr<JsonValue>&& v);
  bool InsertValueWithNonUTF8Key(const std::string& key, const JsonValue& v);
  bool InsertValueWithNonUTF8KeyInternal(const std::string& key, JsonValue* v);
  bool InsertValueWithNonUTF8KeyInternal(std::string&& key, JsonValue* v);
  bool InsertValue(const std::string& key, const JsonAutoRefPtr<JsonValue>& v, bool keyIsUTF8);
  bool InsertValue(std::string&& key, JsonAutoRefPtr<JsonValue>&& v, bool keyIsUTF8);
  bool InsertValue(const std::string& key, const JsonValue& v, bool keyIsUTF8);
  bool InsertValue(std::string&& key, const JsonValue& v, bool keyIsUTF8);
  bool InsertValueInternal(const std::string& key, JsonValue* v, bool keyIsUTF8);
  bool InsertValueInternal(std::string&& key, JsonValue* v, bool keyIsUTF8);
  bool InsertString(const std::string& key, const std::string& value, bool keyIsUTF8,
                    bool valueIsUTF8);
  bool InsertString(const std::string& key, std::string&& value, bool keyIsUTF8, bool valueIsUTF8);
  bool InsertString(std::string&& key, const std::string& value, bool keyIsUTF8, bool valueIsUTF8);
  bool InsertString(std::string&& key, std::string&& value, bool keyIsUTF8, bool valueIsUTF8);
  bool InsertInteger(const std::string& key, long long v, bool keyIsUTF8);
  bool InsertInteger(std::string&& key, long long v, bool keyIsUTF8);
  bool InsertInteger(const std::string& key, unsigned long long v, bool keyIsUTF8);
  bool InsertInteger(std::string&& key, unsigned long long v, bool keyIsUTF8);
  // A real with no text and 0 digits.
  bool InsertReal(const std::string& key, double v, bool keyIsUTF8);
  bool InsertReal(std::string&& key, double v, bool keyIsUTF8);
  bool InsertBool(const std::string& key, bool v, bool keyIsUTF8);
  bool InsertBool(std::string&& key, bool v, bool keyIsUTF8);
  // A JsonNull member (not an erase).
  bool InsertNull(const std::string& key, bool keyIsUTF8);
  bool InsertNull(std::string&& key, bool keyIsUTF8);

  // Member reads through the by-value conversions; an absent key or empty slot gives the
  // default ("", 0, 0.0, false, null).
  std::string KeyValAsString(const std::string& key) const;
  long long KeyValAsInteger(const std::string& key) const;
  double KeyValAsReal(const std::string& key) const;
  bool KeyValAsBool(const std::string& key) const;
  JsonAutoRefPtr<JsonObject> KeyValAsObject(const std::string& key) const;
  JsonAutoRefPtr<JsonArray> KeyValAsArray(const std::string& key) const;

  // Calls fn per member in the order rule's order, the value held for the call (null for an
  // empty slot). Does nothing when fn is empty.
  void ForEach(const std::function<void(const std::string& key,
                                        const JsonAutoRefPtr<JsonValue>& value)>& fn) const;
  // A stepper on the first member. Not const: it refills the order cache, and the stepper
  // stays valid until the next insert, erase, assignment or StartTraversal.
  ObjectStepper StartTraversal();

  // Same members with equal values; order and order state play no part.
  bool IsEqual(const JsonObject& other) const;
  // IsEqual of this container as the depth-th of nested ones (the equality walk's step).
  bool IsEqualAt(const JsonObject& other, size_t depth) const;

  void AppendToString(std::string& out) const override;
  // The compact text of this container as the depth-th of nested ones (the writer's step).
  void AppendCompact(std::string& out, size_t depth) const;
  void AppendToStringPretty(std::string& out, const std::string& indent, const std::string& newline,
                            int level) const override;
  void AppendToMsgPack(BigEndianWriter* writer) const override;

  // One object at ctx.fPos, which must hold "{"; null on failure with ctx.fError set.
  static JsonObject* Parse(const std::string& text, ParserContext& ctx);
  static JsonObject* ParseFromMsgPack(const char*& p, const char* end, size_t count,
                                      ParserContext& ctx);
  // The whole text as an object; null (with no message) when it holds another kind of value.
  static JsonAutoRefPtr<JsonObject> ReadFromString(const std::string& text, ParserContext* ctx);
  static JsonAutoRefPtr<JsonObject> ReadFromMsgPack(const std::string& data, ParserContext* ctx);

 private:
  friend class ObjectStepper;
  friend class json_internal::TreeRelease;

  // The members in the order rule's order, empty slots included; for walks and writers.
  std::vector<MemberMap::const_iterator> OrderedMembers() const;

  // Insert-or-replace adopting v; null v erases.
  // Adopts v's reference: a new key is added with the next insertion index, a repeated one
  // keeps its member and index and takes v; a null v erases the key.
  template <class K>
  bool Put(K&& key, JsonValue* v);
  bool EraseKey(std::string_view key);
  template <class K>
  bool PutChecked(K&& key, JsonValue* v, bool keyIsUTF8);
  // InsertString: both texts checked unless their flags say so, then a new JsonString.
  template <class K, class V>
  bool PutString(K&& key, V&& value, bool keyIsUTF8, bool valueIsUTF8);
  void ReleaseAll() noexcept;
  void CopyMembersFrom(const JsonObject& other, size_t depth);

  MemberMap fMembers;
  bool fKeepOrder;
  // Set, and never cleared, by the tree release (json_internal::TreeRelease) once it has
  // released the object's values, which it does only to an object about to be destroyed: one
  // whose destructor (or failing copy constructor) started the release, while that runs, or
  // one the release found below another, just before the release destroys it. The object
  // keeps its members, whose slots still point at the released values: all it may still do
  // is be destroyed, in which ReleaseAll releases nothing more and the map's destructor frees
  // the keys. Nothing may read, write, copy, compare or release its members.
  bool fValuesReleased = false;
  uint64_t fNextIndex;
  // The members' positions indexed by insertion index, for a stepper in insertion order;
  // made by the first StartTraversal that needs it, so other objects carry only the pointer.
  std::unique_ptr<std::vector<MemberMap::iterator>> fOrderCache;
};

// Forward iterator over an object's members, taken from JsonObject::StartTraversal.
class ObjectStepper {
 public:
  bool AtEnd() const;
  // The current key and value; not allowed at the end. Value gives a new JsonNull for an
  // empty slot.
  std::string Key() const;
  JsonAutoRefPtr<JsonValue> Value() const;
  ObjectStepper& operator++();

 private:
  friend class JsonObject;
  ObjectStepper() = default;
  void SkipHoles();

  bool fInsertionOrder = false;
  JsonObject::MemberMap::iterator fMapPos;
  JsonObject::MemberMap::iterator fMapEnd;
  std::vector<JsonObject::MemberMap::iterator>::const_iterator fCachePos;
  std::vector<JsonObject::MemberMap::iterator>::const_iterator fCacheEnd;
  JsonObject::MemberMap::iterator fHole;
};

// Write-through reference to one member. The value found when it was made is kept (never
// refreshed); every assignment does nothing when the reference holds no object.
class ObjectRef {
 public:
  ObjectRef(JsonObject* object, const std::string& key);
  ObjectRef(const ObjectRef& other);
  ~ObjectRef();

  ObjectRef& operator=(const JsonAutoRefPtr<JsonValue>& v);  // null erases the key
  ObjectRef& operator=(const std::string& s);                // refused when not UTF-8
  ObjectRef& operator=(long long v);
  ObjectRef& operator=(int v);
  ObjectRef& operator=(unsigned long long v);
  ObjectRef& operator=(double v);
  ObjectRef& operator=(const ObjectRef& other);  // shares other's captured value
  ObjectRef& operator=(ObjectRef&& other) noexcept;

 private:
  JsonObject* fObject;
  std::string fKey;
  JsonAutoRefPtr<JsonValue> fValue;
};

#endif  // HORALUNE_JSON_JSON_OBJECT_H_
