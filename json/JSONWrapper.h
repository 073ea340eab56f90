// The module's JSON documents at the host boundary: Zarnel::IJSON implemented over the JSON
// library's value trees.
//
// A JSONWrapper is a reference-counted handle (one reference for its creator) over a shared
// JSONData: the root node, and the status and message of the last operation.
//
//   Zarnel::AutoRefPtr<JSONWrapper> doc = JSONWrapper::Create("{\"a\":[10,20]}");
//   uint64_t a1 = 0;
//   Zarnel::AutoRefPtr<Zarnel::IJSON> a(doc->Interface_Get("a"));    // shares the array node
//   a->Interface_PushBackDouble(2.5);                                  // doc now has [10,20,2.5]
//   doc->GetUInt64("b", a1);                                           // false: no member b
//   doc->Interface_GetErrorStatus();                                   // kStatusWarning
//   doc->ToString("");                                                 // {"a":[10,20,2.5]}
//
// Status: every interface operation clears the status first (the three Interface_ForEach
// forms, Interface_GetErrorStatus and Interface_GetErrorMessage leave it alone) and then sets
// at most one warning or error. Misses and wrong kinds are reported that way, never by
// exceptions; an exception inside an interface operation is caught and becomes kStatusError
// with a message, and the operation returns its neutral result (0, false or null). The fast
// paths whose names end in Direct clear nothing unless they say so.
//
// Sharing: a member, element or path result is a new handle whose root is the node itself,
// shared with the parent tree, so a change made through it is a change of the parent. The
// copy constructor, Interface_Clone and CloneJSON copy the tree deeply; assignment makes two
// handles share one JSONData (tree, status and message).
//
// Caller buffers: operations that write text into (buffer, size) return the text's length + 1
// in every case and copy the text with its NUL only when it fits and buffer is not null, so a
// first call with size 0 tells the size needed.
//
// Serialised form: an unsigned 64-bit little-endian length N, then N bytes of compact JSON
// text without a terminating NUL.
//
// Node paths: member names and decimal array indices separated by "/", one leading "/"
// ignored; "items/3/name".
//
// Threads: the status and message are guarded by a reader-writer lock, nothing else. One tree
// (and every handle that shares one of its nodes) is used by one thread at a time; even some
// reads change nodes (the first read of a real kept as text, an object walk's order cache).
#ifndef HORALUNE_JSON_JSONWRAPPER_H_
#define HORALUNE_JSON_JSONWRAPPER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>

#include "JsonAutoRefPtr.h"
#include "json_value.h"
#include "zarnel/host_interfaces.h"
#include "zarnel/object.h"

namespace Zarnel {

// Appends "Item '<position + 1>' has error '<message>'" to the NUL-terminated text in buffer,
// after ", " when the buffer already holds text, only when the result and its NUL leave at
// least one byte of bufferSize spare; otherwise drops it silently. Does nothing when buffer or
// message is null, or when buffer holds no NUL within bufferSize. Reads at most bufferSize
// bytes of either text.
void AppendToErrorStr(char* buffer, unsigned int bufferSize, const char* message,
                      unsigned long position);

namespace JSON {

class JSONData;

class JSONWrapper : public InterfaceImpl<IJSON> {
 public:
  // The first root of a new document; every other value acts as kStartNull.
  enum EJsonStartType : uint8_t { kStartNull = 0, kStartObject = 1, kStartArray = 2 };

  // The walk callback of ForEach_Array: the library's array walk with user data.
  using ArrayCallback = std::function<void(size_t index, const JsonValue* value, void* user,
                                           bool& ok, std::string* message)>;
  // Callbacks of ForEach_NoRefKeepingAllowed: the node is lent for the call only.
  using NodeContextCallback = bool (*)(const char* key, const JsonAutoRefPtr<JsonValue>& value,
                                       void* user, IContext* context);
  using NodeCallback = bool (*)(const char* key, const JsonAutoRefPtr<JsonValue>& value,
                                void* user);

  // A JsonNull root, an empty object that does not keep key order, or an empty array.
  explicit JSONWrapper(EJsonStartType start);
  // A null root, then Interface_Parse of text: a parse failure leaves the null root and the
  // parse error as the status.
  explicit JSONWrapper(const std::string& text);
  // Shares node (one more reference), or takes over the caller's reference; an empty node
  // gives a JsonNull root.
  explicit JSONWrapper(const JsonAutoRefPtr<JsonValue>& node);
  explicit JSONWrapper(JsonAutoRefPtr<JsonValue>&& node);
  // A deep copy of other's tree (empty when other's root is empty) with other's status and
  // message; a new object with a count of 1. A tree nested too deep to copy gives, as a copy
  // of nothing does, a JSON null root with kStatusError ("maximum nesting depth exceeded"),
  // other left as it was.
  JSONWrapper(const JSONWrapper& other);
  // Shares other's document from then on (tree, status and message); the count is untouched.
  JSONWrapper& operator=(const JSONWrapper& other);
  ~JSONWrapper() override;

  // New documents (one reference for the caller): an empty object without key order, an empty
  // array, a JSON null.
  static AutoRefPtr<JSONWrapper> Create();
  static AutoRefPtr<JSONWrapper> CreateEmptyArray();
  static AutoRefPtr<JSONWrapper> CreateNull();
  // The document read from text; null for an empty text and for one that does not parse.
  static AutoRefPtr<JSONWrapper> Create(const std::string& text, bool keepOrder);
  // As above with keepOrder; null for a null or empty text.
  static AutoRefPtr<JSONWrapper> Create(const char* text);
  // A deep copy carrying the source's status; null for null or another implementation.
  static AutoRefPtr<JSONWrapper> CloneJSON(const AutoRefPtr<IJSON>& source);
  static AutoRefPtr<JSONWrapper> CloneJSON(const IJSON* source);
  // The module's own document behind an interface pointer, borrowed; null for null or for
  // another implementation of the interface.
  static JSONWrapper* CastFromIJSON(IJSON* json);
  static const JSONWrapper* CastFromIJSON(const IJSON* json);
  // A new document sharing node (a JsonNull root for an empty node).
  static AutoRefPtr<IJSON> FromZJson(const JsonAutoRefPtr<JsonValue>& node);
  // The source's root, shared; empty for null, another implementation or an empty root.
  static JsonAutoRefPtr<JsonValue> ToZJson(const IJSON* source);
  static JsonAutoRefPtr<JsonValue> ToZJson(const AutoRefPtr<IJSON>& source);
  // Clears doc's status, then replaces out by the JSON text (compact for a null or empty
  // indent); an empty root leaves out as it was, and so does a tree nested too deep (with
  // kStatusError, as JSONData::ToString). The string forms give "" for both; the AutoRefPtr
  // forms treat a null doc as an empty text.
  static void ToJSONString(const JSONWrapper& doc, std::string& out, const char* indent);
  static std::string ToJSONString(const JSONWrapper& doc, const char* indent);
  static void ToJSONString(const AutoRefPtr<JSONWrapper>& doc, std::string& out,
                           const char* indent);
  static std::string ToJSONString(const AutoRefPtr<JSONWrapper>& doc, const char* indent);

  // Interface_Parse with the key-order option given; the whole string is read (NUL bytes
  // included). Clears the status; false with the parse error, the root unchanged.
  bool ParseDirect(const std::string& text, bool keepOrder);

  // The document state behind this handle (never null), shared with assigned handles. Its
  // address is the address of its root holder, which the host hand-over passes on.
  JSONData* GetJSONData() const { return fJSONData.get(); }

  // ---- Zarnel::IJSON: document, text, comparison, copy, serialised form, status.
  // Replaces the root by the value read from text (objects keep key order); a null text
  // changes nothing and gives true; false with "JSON parse error in line N: ..." otherwise.
  unsigned char Interface_Parse(const char* text) override;
  // Orders by the roots' text forms as unsigned bytes; false for another implementation. An
  // empty root has the empty text.
  unsigned char Interface_LessThan(const IJSON* other) const override;
  // Deep equality of the roots (object key order ignored); two empty roots are equal.
  unsigned char Interface_Equals(const IJSON* other) const override;
  uint64_t Interface_ToString(const char* indent, char* buffer, uint64_t size) const override;
  // The same as Interface_ToString; nothing is cached.
  uint64_t Interface_ToCachedString(const char* indent, char* buffer, uint64_t size) override;
  IJSON* Interface_Clone() const override;
  // The compact text's length + 8.
  uint64_t Interface_SerializedSize() override;
  // Reads the serialised form; the bytes consumed (N + 8), or 2^64 - 1 when data is short,
  // N exceeds the data (nothing changes) or the text does not parse (root kept, error set).
  uint64_t Interface_Deserialize(const char* data, uint64_t size) override;
  // Writes the serialised form; length + 8, or 2^64 - 1 (nothing written) when it does not fit.
  uint64_t Interface_Serialize(char* buffer, uint64_t size) override;
  Status Interface_GetErrorStatus() const override;
  // complete (may be null) is 1 when the message was copied.
  uint64_t Interface_GetErrorMessage(char* buffer, uint64_t size,
                                     unsigned char* complete) const override;

  // ---- Zarnel::IJSON: reading members and elements. Keys name members of the root.
  // The scans that compare texts (the two ElementMatching and Has on an array root) pass over
  // an element or member too deep to write out: it matches nothing, sets no error, and the
  // scan goes on.
  IJSON* Interface_ElementMatchingString(const char* key, const char* value) const override;
  IJSON* Interface_ElementMatchingDouble(const char* key, double value) const override;
  uint64_t Interface_Size() const override;
  unsigned char Interface_Empty() const override;
  // found (may be null) is 1 for a present member; 0 is returned for a miss.
  uint64_t Interface_GetString(const char* key, char* buffer, uint64_t size,
                               unsigned char* found) const override;
  unsigned char Interface_GetDouble(const char* key, double* out) const override;
  unsigned char Interface_GetInt(const char* key, int32_t* out) const override;
  unsigned char Interface_GetUInt(const char* key, uint32_t* out) const override;
  unsigned char Interface_GetInt64(const char* key, int64_t* out) const override;
  // Reads integers up to 2^64 - 1 whole.
  unsigned char Interface_GetUInt64(const char* key, uint64_t* out) const override;
  unsigned char Interface_GetBoolean(const char* key, unsigned char* out) const override;
  IJSON* Interface_Get(const char* key) const override;
  unsigned char Interface_Has(const char* key) const override;
  IJSON* Interface_At(uint64_t index) const override;
  unsigned char Interface_AsBool(unsigned char* out) const override;
  unsigned char Interface_AsDouble(double* out) const override;
  unsigned char Interface_AsInt(int32_t* out) const override;
  unsigned char Interface_AsUInt(uint32_t* out) const override;
  unsigned char Interface_AsInt64(int64_t* out) const override;
  unsigned char Interface_AsUInt64(uint64_t* out) const override;
  // complete (may be null) is 1 when the text was copied; 0 is returned for an empty root.
  uint64_t Interface_AsString(char* buffer, uint64_t size, unsigned char* complete) const override;
  unsigned char Interface_IsNull() const override;
  unsigned char Interface_IsBool() const override;
  unsigned char Interface_IsNumber() const override;
  unsigned char Interface_IsDouble() const override;
  unsigned char Interface_IsInt() const override;
  unsigned char Interface_IsUInt() const override;
  unsigned char Interface_IsInt64() const override;
  unsigned char Interface_IsUInt64() const override;
  unsigned char Interface_IsString() const override;
  unsigned char Interface_IsArray() const override;
  unsigned char Interface_IsObject() const override;
  // The text form of a member into out (out unchanged on a miss, and for a member nested too
  // deep, which sets kStatusError). Clears nothing.
  bool GetStringDirect(const std::string& key, std::string& out) const;

  // ---- Zarnel::IJSON: node paths. A null path is the empty path (the root).
  IJSON* Interface_FindNodePath(const char* path) const override;

  // ---- Zarnel::IJSON: writing members and elements of the root.
  unsigned char Interface_PushBackBool(unsigned char value) override;
  unsigned char Interface_PushBackString(const char* value) override;
  unsigned char Interface_PushBackDouble(double value) override;
  // Appends a deep copy of value's root.
  unsigned char Interface_PushBackJSON(const IJSON* value) override;
  // The removed node in a new document (one reference for the caller), or null.
  IJSON* Interface_RemoveIndex(uint64_t index) override;
  IJSON* Interface_RemoveKey(const char* key) override;
  // A null root becomes an empty object first; other roots must be objects.
  unsigned char Interface_SetBool(const char* key, unsigned char value) override;
  unsigned char Interface_SetDouble(const char* key, double value) override;
  unsigned char Interface_SetInt(const char* key, int32_t value) override;
  unsigned char Interface_SetUInt(const char* key, uint32_t value) override;
  unsigned char Interface_SetInt64(const char* key, int64_t value) override;
  unsigned char Interface_SetUInt64(const char* key, uint64_t value) override;
  unsigned char Interface_SetString(const char* key, const char* value) override;
  // Stores a deep copy of value's root.
  unsigned char Interface_SetJSON(const char* key, const IJSON* value) override;
  unsigned char Interface_SetNull(const char* key) override;
  // Puts value's root node itself into slot index (shared from then on); true also past the
  // end, where nothing changes. False, with no status, for a value whose tree holds this
  // array: the tree stays acyclic.
  unsigned char Interface_ReplaceIndex(uint64_t index, const IJSON* value) override;

  // ---- Zarnel::IJSON: iteration over the members or elements of the root. Each item is
  // handed out as a new document sharing its node, held by the walk for the call. False
  // without a call for a null callback and for a root that is no container. Every walk holds
  // the document's state and the root it started over until it ends, so a callback may
  // replace the document's root (the walk finishes over the old one), make the walked handle
  // share another document or drop its last reference to it, and then even throw; it must not
  // change the members of a walked object. A callback's exception ends the three interface
  // walks with false and the error on the state walked; the other walks let it pass.
  //
  // Collects the context's error message of every refusal ("Item 'N' has error '...'", up to
  // twenty) and raises them together through the context after the walk.
  unsigned char Interface_ForEach(ForEachContextCallback callback, void* user,
                                  IContext* context) const override;
  // Stops at the first refusal.
  unsigned char Interface_ForEach(ForEachCallback callback, void* user) const override;
  // Collects the callback's messages into errors (up to twenty); stops at a refusal without a
  // message or without an errors buffer.
  unsigned char Interface_ForEach(ForEachBufferCallback callback, void* user, char* errors,
                                  unsigned int errorsSize) const override;
  // Walks lending the node itself (no document per item); stops at the first false.
  bool ForEach_NoRefKeepingAllowed(NodeContextCallback callback, void* user,
                                   IContext* context) const;
  bool ForEach_NoRefKeepingAllowed(NodeCallback callback, void* user) const;
  // The library's array walk with user data (JsonArray::ForEachWithUserData); false for a
  // root that is not an array and for an empty fn.
  bool ForEach_Array(const ArrayCallback& fn, void* user, std::string* errors) const;

  // ---- Fast paths for code holding the wrapper itself. They clear no status (except
  // ClearErrorDirect and SetDirect) and give the neutral result for an empty root. The only
  // status they set is the kind error of the member reads (GetDirect, GetAsStringDirect,
  // GetAsNumberDirect, GetAsBoolDirect) on a root that is no object. Those that write out a
  // text form (GetAsStringDirect, AsStringDirect, ToStringDirect, GetAsStringVectorDirect)
  // give the neutral result for a value nested too deep to write out, and set no status for
  // it: AsStringDirect and ToStringDirect leave out as it was, GetAsStringVectorDirect the
  // vector.
  void ClearErrorDirect() const;
  // The member as a new document sharing it (one reference for the caller), or null.
  JSONWrapper* GetDirect(const std::string& key) const;
  JSONWrapper* GetDirectDirect(const std::string& key) const;
  // Whether an object root has the key, or an array root an element whose text form (a
  // string's own text, the JSON text of any other value) equals the key. Sets no status in
  // any case: an element nested too deep to write out matches nothing, and the scan goes on
  // to the next.
  bool HasDirect(const std::string& key) const;
  bool IsValidObjDirect() const;
  bool IsArrayDirect() const;
  bool IsObjectDirect() const;
  std::string GetAsStringDirect(const std::string& key) const;
  double GetAsNumberDirect(const std::string& key) const;
  bool GetAsBoolDirect(const std::string& key) const;
  bool AsStringDirect(std::string& out) const;
  void ToStringDirect(std::string& out, const std::string& indent) const;
  double AsDoubleDirect() const;
  bool AsBoolDirect() const;
  // Append the elements of an array member to the host vector, one Add per element; the
  // variant is reused for every element. False, the vector untouched, when the member is no
  // array or a host object is null; false as well when the host's Add gives no vector (the
  // vector then holds the elements added before).
  bool GetAsStringVectorDirect(const std::string& key,
                               AutoRefPtr<const IVector<std::string>>& vector,
                               const AutoRefPtr<IVariant>& variant) const;
  bool GetAsNumberVectorDirect(const std::string& key, AutoRefPtr<const IVector<double>>& vector,
                               const AutoRefPtr<IVariant>& variant) const;
  bool GetAsBooleanVectorDirect(const std::string& key, AutoRefPtr<const IVector<bool>>& vector,
                                const AutoRefPtr<IVariant>& variant) const;
  // Append the host vector's values to the array root; clear the status first. False for a
  // root that is no array, a null vector or element, and (string form) at the first text
  // that is not UTF-8; the values appended before a failure stay.
  bool SetDirect(const AutoRefPtr<const IVector<bool>>& vector);
  bool SetDirect(const AutoRefPtr<const IVector<double>>& vector);
  bool SetDirect(const AutoRefPtr<const IVector<std::string>>& vector);

  // ---- MessagePack in byte blobs (json_wrapper_msgpack.cpp).
  // The root's MessagePack encoding in a new Zarnel::Data (one reference for the caller);
  // never null: an empty root, or one whose encoding fails (a tree nested too deep among
  // them), gives an empty blob. The status is neither cleared nor set.
  static AutoRefPtr<IDataRef> ToMsgPack(const JSONWrapper& document);
  // Clears the status, then replaces the root by the value decoded from the blob's bytes.
  // False with the error "reading from MsgPack failed" for a null blob or a short read (the
  // root unchanged) and for bytes that are not one complete value (the root empty after).
  bool FromMsgPack(const AutoRefPtr<IDataRef>& blob);

  // ---- The host's JSON module and its type "JSON" (json_bridge.cpp). Documents are handed
  // over by pointer (tag 10900) when the host's object accepts that; otherwise through JSON
  // text, announced once per process by ShowEffectivityWarning. Results carry one reference
  // for the caller.
  // A new host "JSON" object holding the document's root (shared after a hand-over); null
  // when the host's module makes none. A null document, another implementation of IJSON or
  // an empty root gives the new empty host object.
  static AutoRefPtr<IUserDefinedType> ToJSONObj(const AutoRefPtr<const IJSON>& document,
                                                IContext* context);
  static AutoRefPtr<IUserDefinedType> ToJSONObj(const AutoRefPtr<IJSON>& document,
                                                IContext* context);
  static AutoRefPtr<IUserDefinedType> ToJSONObj(const AutoRefPtr<JSONWrapper>& document,
                                                IContext* context);
  static AutoRefPtr<IUserDefinedType> ToJSONObj(const JsonAutoRefPtr<JsonValue>& node,
                                                IContext* context);
  // A new document over the host object's root (shared after a hand-over); null for a null
  // object and for a text that is empty or does not parse.
  static AutoRefPtr<IJSON> FromJSONObj(const AutoRefPtr<IUserDefinedType>& object,
                                       IContext* context);
  // The same as a bare root node.
  static JsonAutoRefPtr<JsonValue> JSONObjToZJson(const AutoRefPtr<IUserDefinedType>& object,
                                                  IContext* context);
  // Logs the compatibility warning through the context's ErrorLog, once per process: at the
  // first call with a context. A call without one changes nothing.
  static void ShowEffectivityWarning(IContext* context);

 private:
  // Whether ShowEffectivityWarning is still to log; tested and cleared in one step.
  static std::atomic<bool> sShowError;

  // A handle over data (the copies of Interface_Clone and CloneJSON).
  explicit JSONWrapper(std::shared_ptr<JSONData>&& data);

  std::shared_ptr<JSONData> fJSONData;
};

// The document state shared by assigned handles. fRoot is the first field: the address of a
// JSONData is the address of its root holder.
class JSONData {
 public:
  explicit JSONData(JSONWrapper::EJsonStartType start);
  // Shares node, or takes over the caller's reference; an empty node gives a JsonNull root.
  explicit JSONData(const JsonAutoRefPtr<JsonValue>& node);
  explicit JSONData(JsonAutoRefPtr<JsonValue>&& node);
  // A deep copy of source's root with source's status (read under its shared lock); a null
  // source gives a JsonNull root and the error "Can't copy NULL object". Throws
  // json_internal::NestingTooDeep for a tree nested too deep to copy.
  explicit JSONData(const JSONData* source);
  JSONData(const JSONData&) = delete;
  JSONData& operator=(const JSONData&) = delete;

  // Status and message, under the lock (exclusive for the setters, shared for the getters).
  void SetWarning(const std::string& text);
  void SetWarning(std::string&& text);
  void SetError(const std::string& text);
  void SetError(std::string&& text);
  void ClearError();
  IJSON::Status GetErrorStatus() const;
  std::string GetErrorMessage() const;
  std::pair<IJSON::Status, std::string> GetError() const;

  // Replaces out by the root's JSON text: compact for a null or empty indent, otherwise
  // indent repeated per level and "\n" line breaks. An empty root leaves out as it was, and so
  // does a tree nested too deep, which sets kStatusError ("maximum nesting depth exceeded").
  // The std::string form takes the whole indent, NUL bytes included.
  void ToString(std::string& out, const char* indent) const;
  void ToString(std::string& out, const std::string& indent) const;
  void ToCachedString(std::string& out, const char* indent) const;

  // The node that path names from start (one reference), or empty with a warning or an error
  // for the first step that fails. A null path names start.
  JsonAutoRefPtr<JsonValue> FindNodePath(const JsonAutoRefPtr<JsonValue>& start, const char* path);

  // Conversions of a node that is not empty; the output is the neutral value on failure.
  static bool AsBool(const JsonAutoRefPtr<JsonValue>& node, bool& out);
  static bool AsString(const JsonAutoRefPtr<JsonValue>& node, std::string& out);
  static bool AsDouble(const JsonAutoRefPtr<JsonValue>& node, double& out);
  static bool AsInt(const JsonAutoRefPtr<JsonValue>& node, int32_t& out);
  static bool AsUInt(const JsonAutoRefPtr<JsonValue>& node, uint32_t& out);
  static bool AsInt64(const JsonAutoRefPtr<JsonValue>& node, int64_t& out);
  static bool AsUInt64(const JsonAutoRefPtr<JsonValue>& node, uint64_t& out);

  // The root node; may be empty (no node at all, as opposed to a JSON null). Not locked.
  JsonAutoRefPtr<JsonValue> fRoot;

 private:
  std::pair<IJSON::Status, std::string> fLastError;
  mutable std::shared_mutex fErrorMutex;
  // Set while fLastError holds a warning or an error, so that the clearing that begins
  // nearly every operation costs no lock when there is nothing to clear. Written only under
  // the exclusive lock.
  std::atomic<bool> fHasStatus{false};
};

// Records of the vector getters' array walks: the caller's variant, reused for every element,
// and the caller's vector, replaced after every element. They hold no references.
struct addSVUserData {
  const AutoRefPtr<IVariant>& fVariant;
  AutoRefPtr<const IVector<std::string>>& fVector;
};
struct addNVUserData {
  const AutoRefPtr<IVariant>& fVariant;
  AutoRefPtr<const IVector<double>>& fVector;
};
struct addBVUserData {
  const AutoRefPtr<IVariant>& fVariant;
  AutoRefPtr<const IVector<bool>>& fVector;
};

// Entry callbacks of those walks (user is the matching record): store the element's text,
// number or boolean in the variant, then replace the vector by the result of its Add. An empty
// slot is skipped. When Add gives no vector, ok becomes false and later elements are skipped.
void addSVEntry(size_t index, const JsonValue* value, void* user, bool& ok, std::string* message);
void addNVEntry(size_t index, const JsonValue* value, void* user, bool& ok, std::string* message);
void addBVEntry(size_t index, const JsonValue* value, void* user, bool& ok, std::string* message);

}  // namespace JSON
}  // namespace Zarnel

#endif  // HORALUNE_JSON_JSONWRAPPER_H_
