// A custom object for host tests: holds a number, orders by it, and lets tests watch its
// reference count.
#ifndef HORALUNE_HOST_TESTDATA_PROBE_H_
#define HORALUNE_HOST_TESTDATA_PROBE_H_

#include "zarnel/host_interfaces.h"

namespace zhost {

class Probe : public InterfaceImpl<Zarnel::IUserDefinedType> {
 public:
  explicit Probe(uint32_t typeId, double value = 0) : fTypeId(typeId), fValue(value) {}

  double Value() const { return fValue; }

  const char* Interface_GetName() const override { return "Test.Probe"; }
  Zarnel::IUserDefinedType* Interface_Clone() const override { return new Probe(*this); }
  uint32_t Interface_GetType() const override { return fTypeId; }
  bool Interface_LessThan(const Zarnel::IUserDefinedType* other) const override {
    auto* probe = dynamic_cast<const Probe*>(other);
    return probe != nullptr && fValue < probe->fValue;
  }
  bool Interface_FromBinaryData(const void*, uint64_t, uint64_t) override { return false; }
  uint64_t Interface_ToBinaryData(void**, uint64_t) const override { return 0; }

 private:
  uint32_t fTypeId;
  double fValue;
};

}  // namespace zhost

#endif  // HORALUNE_HOST_TESTDATA_PROBE_H_
