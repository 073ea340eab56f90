// The built module loaded once per test process by the stand-in host, with helpers that
// make calls read like the script they stand for.
#ifndef HORALUNE_TESTS_MODULE_HOST_H_
#define HORALUNE_TESTS_MODULE_HOST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "host.h"
#include "zarnel/custom_type.h"

namespace horalune_test {

using zhost::Variant;
using VariantPtr = Zarnel::AutoRefPtr<Variant>;
using ContextPtr = Zarnel::AutoRefPtr<zhost::Context>;

// The process-wide host with libHoralune.so loaded (the test fails when it cannot load).
inline zhost::Host& ModuleHost() {
  static zhost::Host* sHost = [] {
    auto* host = new zhost::Host();
    std::string error;
    if (host->Load(zhost::ModuleBesideExecutable(), &error) == nullptr) {
      ADD_FAILURE() << "cannot load " << zhost::ModuleBesideExecutable() << ": " << error;
    }
    return host;
  }();
  return *sHost;
}

inline uint32_t TimestampType() { return ModuleHost().FindType("Horalune.Timestamp"); }

// Calls a script function by name (overload chosen by the arguments).
inline zhost::CallResult Call(zhost::Context& context, const std::string& name,
                              const std::vector<VariantPtr>& arguments = {}) {
  return ModuleHost().Call(context, name, arguments);
}

// A new Horalune.Timestamp from whole seconds, as a variant holding the object.
inline VariantPtr MakeTimestamp(zhost::Context& context, double seconds) {
  zhost::CallResult r = Call(context, "Horalune.CreateFromSeconds", {Variant::Number(seconds)});
  EXPECT_EQ(r.status, 0u);
  return r.value;
}

inline VariantPtr MakeTimestampMs(zhost::Context& context, double ms) {
  zhost::CallResult r = Call(context, "Horalune.CreateFromMilliseconds", {Variant::Number(ms)});
  EXPECT_EQ(r.status, 0u);
  return r.value;
}

// A custom object of another class than Horalune.Timestamp, with two 64-bit fields after the
// same bases, so that taking it for a timestamp would read and write them.
class NotATimestamp : public Zarnel::CustomType<NotATimestamp> {
 public:
  static constexpr const char* kTypeName = "Test.NotATimestamp";
  NotATimestamp() : CustomType(Zarnel::kTypeFirstCustom, kTypeName, nullptr) {}
  uint64_t first = UINT64_MAX;
  uint64_t second = UINT64_MAX;
};

// The text a STRING result holds.
inline std::string Text(const zhost::CallResult& r) {
  return r.value ? r.value->StringValue() : std::string("<no value>");
}

}  // namespace horalune_test

#endif  // HORALUNE_TESTS_MODULE_HOST_H_
