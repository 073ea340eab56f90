// Documents: the state behind a handle, creation, copies, text, parsing, comparison, the
// serialised form and the status of the last operation.
#include "JSONWrapper.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "json_array.h"
#include "json_object.h"
#include "json_parser_context.h"
#include "json_wrapper_internal.h"

namespace Zarnel {
namespace JSON {

using internal::CopyIfFits;
using internal::Flag;
using internal::Guarded;

namespace {

constexpr uint64_t kRefused = std::numeric_limits<uint64_t>::max();
constexpr size_t kLengthFieldSize = 8;

JsonValue* NewRoot(JSONWrapper::EJsonStartType start) {
  switch (start) {
    case JSONWrapper::kStartObject:
      return new JsonObject(false);
    case JSONWrapper::kStartArray:
      return new JsonArray();
    default:
      return new JsonNull();
  }
}

// Reads text into data's root; on failure the root stays and the parse error is the status.
bool ReadRoot(JSONData& data, const std::string& text, bool keepOrder) {
  ParserContext context;
  context.fKeepOrder = keepOrder;
  JsonAutoRefPtr<JsonValue> value = JsonValue::ReadFromString(text, &context, nullptr);
  if (!value) {
    data.SetError("JSON parse error in line " + std::to_string(context.fLine) + ": " +
                  context.fError);
    return false;
  }
  data.fRoot = std::move(value);
  return true;
}

// The root's text for the interface operations ("" for an empty root); a tree nested too deep
// throws json_internal::NestingTooDeep for the operation's guard to report.
std::string RootText(const JSONData& data, const std::string& indent) {
  std::string text;
  if (data.fRoot) internal::WriteText(*data.fRoot, indent, text);
  return text;
}

std::string IndentText(const char* indent) { return indent == nullptr ? std::string() : indent; }

// The state of a copy-constructed handle. The constructor has no result to refuse with, so a
// tree nested too deep to copy gives what a copy of nothing gives: a JSON null root and an
// error on the copy. The source is left as it was: a copy only reads it.
std::shared_ptr<JSONData> CopiedData(const JSONData& source) {
  try {
    return std::make_shared<JSONData>(&source);
  } catch (const json_internal::NestingTooDeep&) {
    auto copy = std::make_shared<JSONData>(JSONWrapper::kStartNull);
    internal::ReportTooDeep(*copy);
    return copy;
  }
}

// The text form that orders documents; an empty root has the empty text.
std::string OrderingText(const JSONData& data) {
  return data.fRoot ? data.fRoot->GetAsString() : std::string();
}

}  // namespace

// ---- JSONData

JSONData::JSONData(JSONWrapper::EJsonStartType start)
    : fRoot(NewRoot(start)), fLastError(IJSON::kStatusOk, std::string()) {}

JSONData::JSONData(const JsonAutoRefPtr<JsonValue>& node)
    : fRoot(node ? node : JsonAutoRefPtr<JsonValue>(new JsonNull())),
      fLastError(IJSON::kStatusOk, std::string()) {}

JSONData::JSONData(JsonAutoRefPtr<JsonValue>&& node)
    : fRoot(std::move(node)), fLastError(IJSON::kStatusOk, std::string()) {
  if (!fRoot) fRoot.reset(new JsonNull());
}

JSONData::JSONData(const JSONData* source) : fLastError(IJSON::kStatusOk, std::string()) {
  if (source == nullptr) {
    fRoot.reset(new JsonNull());
    fLastError = {IJSON::kStatusError, "Can't copy NULL object"};
    fHasStatus.store(true);
    return;
  }
  if (source->fRoot) fRoot.reset(JsonValue::CopyNoARefPtr(*source->fRoot));
  fLastError = source->GetError();
  fHasStatus.store(fLastError.first != IJSON::kStatusOk);
}

void JSONData::SetWarning(const std::string& text) {
  std::unique_lock<std::shared_mutex> lock(fErrorMutex);
  fLastError.first = IJSON::kStatusWarning;
  fLastError.second = text;
  fHasStatus.store(true, std::memory_order_release);
}

void JSONData::SetWarning(std::string&& text) {
  std::unique_lock<std::shared_mutex> lock(fErrorMutex);
  fLastError.first = IJSON::kStatusWarning;
  fLastError.second = std::move(text);
  fHasStatus.store(true, std::memory_order_release);
}

void JSONData::SetError(const std::string& text) {
  std::unique_lock<std::shared_mutex> lock(fErrorMutex);
  fLastError.first = IJSON::kStatusError;
  fLastError.second = text;
  fHasStatus.store(true, std::memory_order_release);
}

void JSONData::SetError(std::string&& text) {
  std::unique_lock<std::shared_mutex> lock(fErrorMutex);
  fLastError.first = IJSON::kStatusError;
  fLastError.second = std::move(text);
  fHasStatus.store(true, std::memory_order_release);
}

void JSONData::ClearError() {
  // Nearly every operation clears a status that is already clear.
  if (!fHasStatus.load(std::memory_order_acquire)) return;
  std::unique_lock<std::shared_mutex> lock(fErrorMutex);
  fLastError.first = IJSON::kStatusOk;
  fLastError.second.clear();
  fHasStatus.store(false, std::memory_order_release);
}

IJSON::Status JSONData::GetErrorStatus() const {
  std::shared_lock<std::shared_mutex> lock(fErrorMutex);
  return fLastError.first;
}

std::string JSONData::GetErrorMessage() const {
  std::shared_lock<std::shared_mutex> lock(fErrorMutex);
  return fLastError.second;
}

std::pair<IJSON::Status, std::string> JSONData::GetError() const {
  std::shared_lock<std::shared_mutex> lock(fErrorMutex);
  return fLastError;
}

void JSONData::ToString(std::string& out, const char* indent) const {
  ToString(out, IndentText(indent));
}

void JSONData::ToString(std::string& out, const std::string& indent) const {
  if (!fRoot) return;
  std::string text;
  try {
    internal::WriteText(*fRoot, indent, text);
  } catch (const json_internal::NestingTooDeep&) {
    // The status records the last operation, a read too; every JSONData is made non-const.
    internal::ReportTooDeep(const_cast<JSONData&>(*this));
    return;
  }
  out.swap(text);
}

void JSONData::ToCachedString(std::string& out, const char* indent) const { ToString(out, indent); }

// ---- JSONWrapper: construction and copies

JSONWrapper::JSONWrapper(EJsonStartType start) : fJSONData(std::make_shared<JSONData>(start)) {}

JSONWrapper::JSONWrapper(const std::string& text) : JSONWrapper(kStartNull) {
  Interface_Parse(text.c_str());
}

JSONWrapper::JSONWrapper(const JsonAutoRefPtr<JsonValue>& node)
    : fJSONData(std::make_shared<JSONData>(node)) {}

JSONWrapper::JSONWrapper(JsonAutoRefPtr<JsonValue>&& node)
    : fJSONData(std::make_shared<JSONData>(std::move(node))) {}

JSONWrapper::JSONWrapper(const JSONWrapper& other)
    : InterfaceImpl<IJSON>(other), fJSONData(CopiedData(*other.fJSONData)) {}

JSONWrapper::JSONWrapper(std::shared_ptr<JSONData>&& data) : fJSONData(std::move(data)) {}

JSONWrapper& JSONWrapper::operator=(const JSONWrapper& other) {
  if (this != &other) fJSONData = other.fJSONData;
  return *this;
}

JSONWrapper::~JSONWrapper() = default;

AutoRefPtr<JSONWrapper> JSONWrapper::Create() {
  return AutoRefPtr<JSONWrapper>(new JSONWrapper(kStartObject));
}

AutoRefPtr<JSONWrapper> JSONWrapper::CreateEmptyArray() {
  return AutoRefPtr<JSONWrapper>(new JSONWrapper(kStartArray));
}

AutoRefPtr<JSONWrapper> JSONWrapper::CreateNull() {
  return AutoRefPtr<JSONWrapper>(new JSONWrapper(kStartNull));
}

AutoRefPtr<JSONWrapper> JSONWrapper::Create(const std::string& text, bool keepOrder) {
  if (text.empty()) return AutoRefPtr<JSONWrapper>();
  AutoRefPtr<JSONWrapper> doc(new JSONWrapper(kStartNull));
  if (!doc->ParseDirect(text, keepOrder)) return AutoRefPtr<JSONWrapper>();
  return doc;
}

AutoRefPtr<JSONWrapper> JSONWrapper::Create(const char* text) {
  if (text == nullptr || *text == '\0') return AutoRefPtr<JSONWrapper>();
  return Create(std::string(text), true);
}

AutoRefPtr<JSONWrapper> JSONWrapper::CloneJSON(const AutoRefPtr<IJSON>& source) {
  return CloneJSON(source.get());
}

AutoRefPtr<JSONWrapper> JSONWrapper::CloneJSON(const IJSON* source) {
  const JSONWrapper* doc = CastFromIJSON(source);
  if (doc == nullptr) return AutoRefPtr<JSONWrapper>();
  try {
    std::shared_ptr<JSONData> copy = std::make_shared<JSONData>(doc->fJSONData.get());
    return AutoRefPtr<JSONWrapper>(new JSONWrapper(std::move(copy)));
  } catch (const json_internal::NestingTooDeep&) {
    internal::ReportTooDeep(*doc->fJSONData);
    return AutoRefPtr<JSONWrapper>();
  }
}

JSONWrapper* JSONWrapper::CastFromIJSON(IJSON* json) { return dynamic_cast<JSONWrapper*>(json); }

const JSONWrapper* JSONWrapper::CastFromIJSON(const IJSON* json) {
  return dynamic_cast<const JSONWrapper*>(json);
}

AutoRefPtr<IJSON> JSONWrapper::FromZJson(const JsonAutoRefPtr<JsonValue>& node) {
  return AutoRefPtr<IJSON>(new JSONWrapper(node));
}

JsonAutoRefPtr<JsonValue> JSONWrapper::ToZJson(const IJSON* source) {
  const JSONWrapper* doc = CastFromIJSON(source);
  if (doc == nullptr) return JsonAutoRefPtr<JsonValue>();
  return doc->fJSONData->fRoot;
}

JsonAutoRefPtr<JsonValue> JSONWrapper::ToZJson(const AutoRefPtr<IJSON>& source) {
  return ToZJson(source.get());
}

// ---- Text forms

void JSONWrapper::ToJSONString(const JSONWrapper& doc, std::string& out, const char* indent) {
  doc.fJSONData->ClearError();
  doc.fJSONData->ToString(out, indent);
}

std::string JSONWrapper::ToJSONString(const JSONWrapper& doc, const char* indent) {
  std::string out;
  ToJSONString(doc, out, indent);
  return out;
}

void JSONWrapper::ToJSONString(const AutoRefPtr<JSONWrapper>& doc, std::string& out,
                               const char* indent) {
  if (!doc) {
    out.clear();
    return;
  }
  ToJSONString(*doc, out, indent);
}

std::string JSONWrapper::ToJSONString(const AutoRefPtr<JSONWrapper>& doc, const char* indent) {
  if (!doc) return std::string();
  return ToJSONString(*doc, indent);
}

uint64_t JSONWrapper::Interface_ToString(const char* indent, char* buffer, uint64_t size) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "ToString", uint64_t{0}, [&]() -> uint64_t {
    data.ClearError();
    const std::string text = RootText(data, IndentText(indent));
    CopyIfFits(text, buffer, size);
    return text.size() + 1;
  });
}

uint64_t JSONWrapper::Interface_ToCachedString(const char* indent, char* buffer, uint64_t size) {
  return Interface_ToString(indent, buffer, size);
}

// ---- Parsing, comparison, copies

bool JSONWrapper::ParseDirect(const std::string& text, bool keepOrder) {
  fJSONData->ClearError();
  return ReadRoot(*fJSONData, text, keepOrder);
}

unsigned char JSONWrapper::Interface_Parse(const char* text) {
  JSONData& data = *fJSONData;
  return Guarded(data, "Parse", static_cast<unsigned char>(0), [&]() -> unsigned char {
    data.ClearError();
    if (text == nullptr) return 1;
    return Flag(ReadRoot(data, text, true));
  });
}

unsigned char JSONWrapper::Interface_LessThan(const IJSON* other) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "LessThan", static_cast<unsigned char>(0), [&]() -> unsigned char {
    data.ClearError();
    const JSONWrapper* that = CastFromIJSON(other);
    if (that == nullptr) return 0;
    return Flag(OrderingText(data) < OrderingText(*that->fJSONData));
  });
}

unsigned char JSONWrapper::Interface_Equals(const IJSON* other) const {
  JSONData& data = *fJSONData;
  return Guarded(data, "Equals", static_cast<unsigned char>(0), [&]() -> unsigned char {
    data.ClearError();
    const JSONWrapper* that = CastFromIJSON(other);
    if (that == nullptr) return 0;
    const JsonAutoRefPtr<JsonValue>& a = data.fRoot;
    const JsonAutoRefPtr<JsonValue>& b = that->fJSONData->fRoot;
    if (!a || !b) return Flag(!a && !b);
    return Flag(*a == *b);
  });
}

IJSON* JSONWrapper::Interface_Clone() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "Clone", static_cast<IJSON*>(nullptr), [&]() -> IJSON* {
    data.ClearError();
    std::shared_ptr<JSONData> copy = std::make_shared<JSONData>(&data);
    return new JSONWrapper(std::move(copy));
  });
}

// ---- Serialised form

uint64_t JSONWrapper::Interface_SerializedSize() {
  JSONData& data = *fJSONData;
  return Guarded(data, "SerializedSize", uint64_t{0}, [&]() -> uint64_t {
    data.ClearError();
    return RootText(data, std::string()).size() + kLengthFieldSize;
  });
}

uint64_t JSONWrapper::Interface_Serialize(char* buffer, uint64_t size) {
  JSONData& data = *fJSONData;
  return Guarded(data, "Serialize", kRefused, [&]() -> uint64_t {
    data.ClearError();
    const std::string text = RootText(data, std::string());
    const uint64_t length = text.size();
    if (buffer == nullptr || size < length + kLengthFieldSize) return kRefused;
    for (size_t i = 0; i < kLengthFieldSize; ++i) {
      buffer[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    std::memcpy(buffer + kLengthFieldSize, text.data(), text.size());
    return length + kLengthFieldSize;
  });
}

uint64_t JSONWrapper::Interface_Deserialize(const char* bytes, uint64_t size) {
  JSONData& data = *fJSONData;
  return Guarded(data, "Deserialize", kRefused, [&]() -> uint64_t {
    data.ClearError();
    if (bytes == nullptr || size < kLengthFieldSize) return kRefused;
    uint64_t length = 0;
    for (size_t i = 0; i < kLengthFieldSize; ++i) {
      length |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    if (length > size - kLengthFieldSize) return kRefused;
    // The text is read as a C string: a NUL inside the N bytes ends it.
    const char* text = bytes + kLengthFieldSize;
    if (!ReadRoot(data, std::string(text, strnlen(text, length)), true)) return kRefused;
    return length + kLengthFieldSize;
  });
}

// ---- Status

IJSON::Status JSONWrapper::Interface_GetErrorStatus() const {
  JSONData& data = *fJSONData;
  return Guarded(data, "GetErrorStatus", kStatusError,
                 [&]() -> Status { return data.GetErrorStatus(); });
}

uint64_t JSONWrapper::Interface_GetErrorMessage(char* buffer, uint64_t size,
                                                unsigned char* complete) const {
  JSONData& data = *fJSONData;
  if (complete != nullptr) *complete = 0;
  return Guarded(data, "GetErrorMessage", uint64_t{0}, [&]() -> uint64_t {
    const std::string message = data.GetErrorMessage();
    const bool copied = CopyIfFits(message, buffer, size);
    if (complete != nullptr) *complete = Flag(copied);
    return message.size() + 1;
  });
}

}  // namespace JSON
}  // namespace Zarnel
