// Helpers shared by the sources of JSONWrapper: the catch-all guard of the interface
// operations, the caller-buffer protocol, member lookup and the kind error.
#ifndef HORALUNE_JSON_JSON_WRAPPER_INTERNAL_H_
#define HORALUNE_JSON_JSON_WRAPPER_INTERNAL_H_

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "JSONWrapper.h"
#include "JsonAutoRefPtr.h"
#include "json_nesting.h"
#include "json_value.h"

namespace Zarnel {
namespace JSON {
namespace internal {

// Sets kStatusError with "<operation> failed: <what>" on data; never throws (when even that
// cannot be recorded, the status is left as it is).
void ReportCaughtFailure(JSONData& data, const char* operation, const char* what) noexcept;
// Sets kStatusError with the message of a walk that met a tree nested too deep ("maximum
// nesting depth exceeded", as the reader reports such text); never throws.
void ReportTooDeep(JSONData& data) noexcept;

// Runs body and returns its result. The host calls the interface operations directly, so
// nothing may escape them: an exception becomes kStatusError on data and the neutral result.
template <class R, class Body>
R Guarded(JSONData& data, const char* operation, R neutral, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const json_internal::NestingTooDeep&) {
    ReportTooDeep(data);
  } catch (const std::exception& e) {
    ReportCaughtFailure(data, operation, e.what());
  } catch (...) {
    ReportCaughtFailure(data, operation, "unknown exception");
  }
  return neutral;
}

// Runs body and returns its result; a walk that meets a tree nested too deep becomes the error
// of ReportTooDeep on data and the neutral result. For the C++ paths, which let every other
// exception pass as C++ code does.
template <class R, class Body>
R RefusingTooDeep(JSONData& data, R neutral, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const json_internal::NestingTooDeep&) {
    ReportTooDeep(data);
  }
  return neutral;
}

// Runs body and returns its result; a walk that meets a tree nested too deep gives the neutral
// result and sets no status. For the direct reads, which report failure through their result
// alone; every other exception passes, as C++ code does.
template <class R, class Body>
R NeutralWhenTooDeep(R neutral, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const json_internal::NestingTooDeep&) {
  }
  return neutral;
}

// Replaces out by root's JSON text: compact for an empty indent, otherwise indent repeated per
// level and "\n" line breaks. Throws json_internal::NestingTooDeep for a tree nested too deep
// (out then unspecified).
void WriteText(const JsonValue& root, const std::string& indent, std::string& out);

// The caller-buffer protocol: copies text and its NUL into buffer when buffer is not null and
// the text's length is below size; returns whether it copied. The operation itself returns
// the length + 1 either way.
bool CopyIfFits(const std::string& text, char* buffer, uint64_t size) noexcept;

// The ABI's booleans: false, and the flag of a bool.
constexpr unsigned char kFalse = 0;
inline unsigned char Flag(bool value) { return value ? 1 : 0; }

// Object or CompiledObject: the roots that member operations accept.
inline bool IsObjectRoot(const JsonValue& node) {
  return node.Type() == JsonValue::kTypeObject || node.Type() == JsonValue::kTypeCompiledObject;
}

// The member's node with one reference, or empty when the key is absent or its slot empty;
// container must be an object root.
JsonAutoRefPtr<JsonValue> LookupMember(const JsonValue& container, std::string_view key);

// Replaces out by the text form of v (JsonValue::GetAsString) and returns true; false (out
// unspecified) for a value holding more nested containers than a walk goes through. For the
// scans that compare elements or members by their text: such a value matches nothing, and
// the scan goes on.
bool TextForm(const JsonValue& v, std::string& out);

// Whether root has the key: a member of an object (a slot left empty counts) or a filled slot
// of a compiled object, or an element of an array whose text form equals key (an element
// too deep to write matches nothing); false for other roots.
bool HasMember(const JsonValue& root, const std::string& key);

// "Error while searching member '<key>'. Type is <type> but should be Object."
std::string KindError(const std::string& key, const JsonValue& root);

// A new document sharing node (count 1, owned by the caller).
inline JSONWrapper* ShareNode(JsonAutoRefPtr<JsonValue>&& node) {
  return new JSONWrapper(std::move(node));
}

}  // namespace internal
}  // namespace JSON
}  // namespace Zarnel

#endif  // HORALUNE_JSON_JSON_WRAPPER_INTERNAL_H_
