// Walks over the members or elements of a document's root, and the collection of the
// messages of refused items.
#include <cstring>
#include <memory>
#include <string>

#include "JSONWrapper.h"
#include "json_array.h"
#include "json_compiled_object.h"
#include "json_object.h"
#include "json_wrapper_internal.h"

namespace Zarnel {

namespace {

// At most this many refusals are collected per walk.
constexpr unsigned kMaxCollected = 20;
// The context form collects into a text of at most this size, its NUL included.
constexpr size_t kContextCollectSize = 10240;
// The message buffer that the buffer form hands to its callback.
constexpr unsigned int kCallbackMessageSize = 1024;

// "Item '<number>' has error '<message>'", after ", " when something was collected before.
std::string CollectedMessage(bool first, unsigned long number, const std::string& message) {
  return std::string(first ? "" : ", ") + "Item '" + std::to_string(number) + "' has error '" +
         message + "'";
}

}  // namespace

void AppendToErrorStr(char* buffer, unsigned int bufferSize, const char* message,
                      unsigned long position) {
  if (buffer == nullptr || message == nullptr) return;
  const size_t used = strnlen(buffer, bufferSize);
  if (used == bufferSize) return;  // no terminated text to append to
  const std::string text =
      CollectedMessage(used == 0, position + 1, std::string(message, strnlen(message, bufferSize)));
  if (used + text.size() + 1 >= bufferSize) return;
  std::memcpy(buffer + used, text.c_str(), text.size() + 1);
}

namespace JSON {

using internal::Flag;
using internal::Guarded;
using internal::kFalse;

namespace {

enum class RootKind { kNone, kObject, kCompiledObject, kArray };

RootKind KindOf(const JsonAutoRefPtr<JsonValue>& root) {
  if (!root) return RootKind::kNone;
  switch (root->Type()) {
    case JsonValue::kTypeObject:
      return RootKind::kObject;
    case JsonValue::kTypeCompiledObject:
      return RootKind::kCompiledObject;
    case JsonValue::kTypeArray:
      return RootKind::kArray;
    default:
      return RootKind::kNone;
  }
}

// Calls visit(key, node) for every item of a container root in walk order until visit gives
// false: object members in the object's traversal order, filled compiled-object slots by key
// index, array elements below the size read at the start (an empty slot as an empty node).
// Returns false when stopped, true after the last item. root must be a container.
//
// root is taken by value: the walk holds its own reference for its whole run, because a
// callback may replace the document's root (by a parse, a deserialisation or a MessagePack
// read into the document or a handle sharing it), and the walk finishes over the old root.
template <class Visit>
bool VisitItems(const JsonAutoRefPtr<JsonValue> root, Visit visit) {
  switch (KindOf(root)) {
    case RootKind::kObject: {
      for (ObjectStepper step = static_cast<JsonObject&>(*root).StartTraversal(); !step.AtEnd();
           ++step) {
        if (!visit(step.Key(), step.Value())) return false;
      }
      return true;
    }
    case RootKind::kCompiledObject: {
      const auto& object = static_cast<const JsonCompiledObject&>(*root);
      for (size_t i = 0; i < object.SlotCount(); ++i) {
        JsonAutoRefPtr<JsonValue> value = object.At(i);
        if (value && !visit(object.KeyName(i), value)) return false;
      }
      return true;
    }
    case RootKind::kArray: {
      const auto& array = static_cast<const JsonArray&>(*root);
      const size_t size = array.Size();
      for (size_t i = 0; i < size; ++i) {
        if (!visit(std::to_string(i), array.AtIndex(i))) return false;
      }
      return true;
    }
    case RootKind::kNone:
      break;
  }
  return false;
}

// The document handed to an interface callback: the item's node itself (a JsonNull of its
// own for an empty slot), held by the walk for the call.
AutoRefPtr<JSONWrapper> ItemDocument(const JsonAutoRefPtr<JsonValue>& node) {
  return AutoRefPtr<JSONWrapper>(new JSONWrapper(node));
}

}  // namespace

// Every walk holds the document's state (and VisitItems the root) for its whole call: a
// callback may make the walked handle share another document or drop the last reference to
// it, and the walk, or the guard that records a callback's exception, still reaches the state
// it started on.

unsigned char JSONWrapper::Interface_ForEach(ForEachCallback callback, void* user) const {
  const std::shared_ptr<JSONData> state = fJSONData;
  JSONData& data = *state;
  return Guarded(data, "ForEach", kFalse, [&]() -> unsigned char {
    if (callback == nullptr || KindOf(data.fRoot) == RootKind::kNone) return kFalse;
    return Flag(
        VisitItems(data.fRoot, [&](const std::string& key, const JsonAutoRefPtr<JsonValue>& node) {
          AutoRefPtr<JSONWrapper> item = ItemDocument(node);
          return callback(key.c_str(), item.get(), user) != 0;
        }));
  });
}

unsigned char JSONWrapper::Interface_ForEach(ForEachContextCallback callback, void* user,
                                             IContext* context) const {
  const std::shared_ptr<JSONData> state = fJSONData;
  JSONData& data = *state;
  return Guarded(data, "ForEach", kFalse, [&]() -> unsigned char {
    const RootKind kind = KindOf(data.fRoot);
    if (callback == nullptr || kind == RootKind::kNone) return kFalse;
    bool result = true;
    std::string collected;
    unsigned count = 0;
    unsigned long number = 0;
    VisitItems(data.fRoot, [&](const std::string& key, const JsonAutoRefPtr<JsonValue>& node) {
      ++number;
      AutoRefPtr<JSONWrapper> item = ItemDocument(node);
      if (callback(key.c_str(), item.get(), user, context) != 0) return true;
      result = false;
      // Over a compiled object the walk stops at the first refusal, collecting nothing.
      if (kind == RootKind::kCompiledObject) return false;
      if (context == nullptr || !context->HasError()) return true;
      const std::string error = context->GetErrorMessage();
      if (error.empty()) return true;
      const std::string message = CollectedMessage(collected.empty(), number, error);
      context->ClearError();
      if (collected.size() + message.size() + 1 > kContextCollectSize) return false;
      collected += message;
      return ++count < kMaxCollected;
    });
    if (!collected.empty() && context != nullptr) {
      context->TriggerErrorHandler(ErrorSeverity::kError, "Zarnel", ZarnelError::FunctionError(),
                                   collected);
    }
    return Flag(result);
  });
}

unsigned char JSONWrapper::Interface_ForEach(ForEachBufferCallback callback, void* user,
                                             char* errors, unsigned int errorsSize) const {
  const std::shared_ptr<JSONData> state = fJSONData;
  JSONData& data = *state;
  return Guarded(data, "ForEach", kFalse, [&]() -> unsigned char {
    if (callback == nullptr || KindOf(data.fRoot) == RootKind::kNone) return kFalse;
    bool result = true;
    unsigned count = 0;
    unsigned long position = 0;
    char message[kCallbackMessageSize];
    VisitItems(data.fRoot, [&](const std::string& key, const JsonAutoRefPtr<JsonValue>& node) {
      const unsigned long at = position++;
      std::memset(message, 0, sizeof message);
      AutoRefPtr<JSONWrapper> item = ItemDocument(node);
      if (callback(key.c_str(), item.get(), user, message, kCallbackMessageSize) != 0) {
        return true;
      }
      result = false;
      // A callback may fill its buffer to the end: the text is cut at the last byte.
      message[kCallbackMessageSize - 1] = '\0';
      if (errors == nullptr || message[0] == '\0') return false;
      AppendToErrorStr(errors, errorsSize, message, at);
      return ++count < kMaxCollected;
    });
    return Flag(result);
  });
}

bool JSONWrapper::ForEach_NoRefKeepingAllowed(NodeContextCallback callback, void* user,
                                              IContext* context) const {
  const std::shared_ptr<JSONData> state = fJSONData;
  const JsonAutoRefPtr<JsonValue>& root = state->fRoot;
  if (callback == nullptr || KindOf(root) == RootKind::kNone) return false;
  return VisitItems(root, [&](const std::string& key, const JsonAutoRefPtr<JsonValue>& node) {
    return callback(key.c_str(), node, user, context);
  });
}

bool JSONWrapper::ForEach_NoRefKeepingAllowed(NodeCallback callback, void* user) const {
  const std::shared_ptr<JSONData> state = fJSONData;
  const JsonAutoRefPtr<JsonValue>& root = state->fRoot;
  if (callback == nullptr || KindOf(root) == RootKind::kNone) return false;
  return VisitItems(root, [&](const std::string& key, const JsonAutoRefPtr<JsonValue>& node) {
    return callback(key.c_str(), node, user);
  });
}

bool JSONWrapper::ForEach_Array(const ArrayCallback& fn, void* user, std::string* errors) const {
  const std::shared_ptr<JSONData> state = fJSONData;
  const JsonAutoRefPtr<JsonValue> root = state->fRoot;  // held as in VisitItems
  if (!fn || KindOf(root) != RootKind::kArray) return false;
  return static_cast<const JsonArray&>(*root).ForEachWithUserData(fn, user, errors);
}

}  // namespace JSON
}  // namespace Zarnel
