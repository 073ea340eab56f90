// The bridge between the module's documents and the host's JSON module: its three imported
// functions, the hand-over of a root by pointer, and the text path when the host's objects
// refuse it.
#include "json_bridge.h"

#include <string>

#include "JSONWrapper.h"
#include "JsonAutoRefPtr.h"
#include "json_value.h"

ZARNEL_IMPORT_FUNCTION0(JSONObjPtr, JSON_CreateEmptyObject, "JSON.CreateEmptyObject")
ZARNEL_IMPORT_FUNCTION1(JSONObjPtr, JSON_FromString, "JSON.FromString", std::string)
ZARNEL_IMPORT_FUNCTION1(std::string, JSON_ToString, "ToString", JSONObjPtr)

namespace Zarnel {
namespace JSON {
namespace {

// The binary form in which both sides pass a root holder (a JsonAutoRefPtr<JsonValue>) by
// its address; the size is the holder's.
constexpr uint64_t kHandOverTag = 10900;
constexpr uint64_t kHandOverSize = 8;
static_assert(sizeof(JsonAutoRefPtr<JsonValue>) == kHandOverSize, "a root holder is one pointer");

constexpr char kWarning[] =
    "JSON module implementation is not compatible with JSONWrapper implementation, leading to "
    "performance inefficiencies.";

// The host object's root, shared, when it hands its root holder out: exactly the holder's
// size and a non-null address. Anything else is a refusal.
bool TakeHandedOverRoot(const IUserDefinedType& object, JsonAutoRefPtr<JsonValue>& root) {
  void* holder = nullptr;
  if (object.ToBinaryData(&holder, kHandOverTag) != kHandOverSize || holder == nullptr) {
    return false;
  }
  root = *static_cast<const JsonAutoRefPtr<JsonValue>*>(holder);
  return true;
}

}  // namespace

std::atomic<bool> JSONWrapper::sShowError{true};

void JSONWrapper::ShowEffectivityWarning(IContext* context) {
  if (context == nullptr) return;
  bool show = true;
  if (!sShowError.compare_exchange_strong(show, false)) return;
  context->ErrorLog("JSONWrapper", kWarning);
}

AutoRefPtr<IUserDefinedType> JSONWrapper::ToJSONObj(const AutoRefPtr<const IJSON>& document,
                                                    IContext* context) {
  AutoRefPtr<IUserDefinedType> result = JSON_CreateEmptyObject(context);
  const JSONWrapper* wrapper = CastFromIJSON(document.get());
  JSONData* data = wrapper != nullptr ? wrapper->GetJSONData() : nullptr;
  if (data == nullptr || !data->fRoot || !result) return result;
  // The host object takes its own reference to the root during the call.
  if (result->FromBinaryData(&data->fRoot, kHandOverSize, kHandOverTag)) return result;
  ShowEffectivityWarning(context);
  std::string text;
  document->ToString(text, "");
  result = JSON_FromString(text, context);
  return result;
}

AutoRefPtr<IUserDefinedType> JSONWrapper::ToJSONObj(const AutoRefPtr<IJSON>& document,
                                                    IContext* context) {
  return ToJSONObj(AutoRefPtr<const IJSON>(document), context);
}

AutoRefPtr<IUserDefinedType> JSONWrapper::ToJSONObj(const AutoRefPtr<JSONWrapper>& document,
                                                    IContext* context) {
  return ToJSONObj(AutoRefPtr<const IJSON>(document), context);
}

AutoRefPtr<IUserDefinedType> JSONWrapper::ToJSONObj(const JsonAutoRefPtr<JsonValue>& node,
                                                    IContext* context) {
  AutoRefPtr<JSONWrapper> document(new JSONWrapper(node));
  return ToJSONObj(document, context);
}

AutoRefPtr<IJSON> JSONWrapper::FromJSONObj(const AutoRefPtr<IUserDefinedType>& object,
                                           IContext* context) {
  if (!object) return AutoRefPtr<IJSON>();
  JsonAutoRefPtr<JsonValue> root;
  if (TakeHandedOverRoot(*object, root)) {
    AutoRefPtr<JSONWrapper> document(new JSONWrapper(kStartNull));
    document->GetJSONData()->fRoot = std::move(root);
    return document;
  }
  ShowEffectivityWarning(context);
  const std::string text = JSON_ToString(JSONObjPtr(object), context);
  return Create(text, true);
}

JsonAutoRefPtr<JsonValue> JSONWrapper::JSONObjToZJson(const AutoRefPtr<IUserDefinedType>& object,
                                                      IContext* context) {
  JsonAutoRefPtr<JsonValue> root;
  if (!object) return root;
  if (TakeHandedOverRoot(*object, root)) return root;
  ShowEffectivityWarning(context);
  const std::string text = JSON_ToString(JSONObjPtr(object), context);
  return JsonValue::ReadFromString(text, nullptr, nullptr);
}

}  // namespace JSON
}  // namespace Zarnel
