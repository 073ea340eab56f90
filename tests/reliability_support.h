// Helpers of the host-fault and concurrency tests: arguments that reach each declaration's
// main path, and a call's result as comparable text.
#ifndef HORALUNE_TESTS_RELIABILITY_SUPPORT_H_
#define HORALUNE_TESTS_RELIABILITY_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "module_host.h"

namespace horalune_test {

// 2024-03-05 13:45:05 UTC, a Tuesday: the pinned clock and the timestamps of the calls.
inline constexpr int64_t kReliabilityNow = 1709646305;

// An argument that reaches the native's main path for a parameter of the type.
inline VariantPtr MainPathArgument(zhost::Context& context, const std::string& type) {
  if (type == "NUMBER") return Variant::Number(1);
  if (type == "STRING") return Variant::String("%Y");
  if (type == "BOOLEAN") return Variant::Boolean(true);
  return MakeTimestamp(context, static_cast<double>(kReliabilityNow));
}

inline std::vector<VariantPtr> MainPathArguments(zhost::Context& context,
                                                 const zhost::Function& f) {
  std::vector<VariantPtr> args;
  for (const std::string& type : f.declaration.parameterTypes) {
    args.push_back(MainPathArgument(context, type));
  }
  return args;
}

// What a call left in its result variant: "<procedure>", "<unset>", true/false, the number,
// the quoted string, or "<object>".
inline std::string Describe(const zhost::CallResult& r) {
  if (!r.value) return "<procedure>";
  switch (r.value->GetType()) {
    case 0:
      return "<unset>";
    case Zarnel::kTypeBoolean:
      return r.value->GetBoolean() ? "true" : "false";
    case Zarnel::kTypeNumber:
      return std::to_string(r.value->GetNumber());
    case Zarnel::kTypeString:
      return "\"" + r.value->StringValue() + "\"";
    default:
      return "<object>";
  }
}

}  // namespace horalune_test

#endif  // HORALUNE_TESTS_RELIABILITY_SUPPORT_H_
