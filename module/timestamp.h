// The class behind the script type Horalune.Timestamp: one point in time, held as whole
// seconds and as milliseconds since 1970-01-01 00:00:00 UTC.
//
// The two fields are not kept consistent by the class: construction and Add set tsInMS to
// tsInS * 1000, creation from milliseconds rounds tsInS, and a JSON form may carry any
// pair. Comparisons read tsInMS; ToString, ISO text and Add read tsInS.
//
// The type is declared NOTTHREADSAFE: the host never uses one object from two threads at
// once, and nothing here locks.
#ifndef HORALUNE_MODULE_TIMESTAMP_H_
#define HORALUNE_MODULE_TIMESTAMP_H_

#include <cstdint>
#include <string>

#include "zarnel/custom_type.h"

namespace Horalune {

class Timestamp : public Zarnel::CustomType<Timestamp> {
 public:
  static constexpr const char* kTypeName = "Horalune.Timestamp";
  // The format with which arithmetic, the ISO parsers and the range checks read text.
  static constexpr const char* sISOFormat = "%Y-%m-%d %H:%M:%S";

  // The current time in whole seconds; tsInMS = tsInS * 1000. The context is not used.
  Timestamp(uint32_t typeId, Zarnel::IContext* context);
  Timestamp(const Timestamp& other) = default;

  // Decimal digits of tsInS and of tsInMS.
  std::string ToString() const;
  std::string ToStringWithMs() const;

  // False when other is null or not a Timestamp; otherwise tsInMS < other's tsInMS.
  bool Interface_LessThan(const Zarnel::IUserDefinedType* other) const override;

  // Shifts the time in place: days, hours, minutes and seconds as a count of seconds, then
  // years and months on the local calendar fields. Failures are reported through the
  // context; the object then keeps the value it had before the call.
  void Add(int years, int months, int days, int hours, int minutes, int seconds,
           Zarnel::IContext* context);

  // The JSON form: an object with the unsigned members "tsInS" and "tsInMS". The plain forms
  // of the base class route here with a null context; the context is not used.
  using IUserDefinedType::Interface_Deserialize;
  using IUserDefinedType::Interface_Serialize;
  // A new document (one reference for the caller), or null when it cannot be made.
  Zarnel::IJSON* Interface_Serialize(Zarnel::IContext* context) const override;
  // Takes both members from json; true when both were read as unsigned 64-bit integers.
  // Otherwise false and the timestamp keeps its value (the members are read before either
  // field changes). Nothing is reported; json's status tells why a read failed.
  bool Interface_Deserialize(const Zarnel::IJSON* json, Zarnel::IContext* context) override;

  uint64_t tsInS;
  uint64_t tsInMS;
};

bool operator<(const Timestamp& a, const Timestamp& b);
bool operator<=(const Timestamp& a, const Timestamp& b);
bool operator>(const Timestamp& a, const Timestamp& b);
bool operator>=(const Timestamp& a, const Timestamp& b);
bool operator==(const Timestamp& a, const Timestamp& b);
bool operator!=(const Timestamp& a, const Timestamp& b);

using TimestampPtr = Zarnel::AutoRefPtr<Timestamp>;

}  // namespace Horalune

#endif  // HORALUNE_MODULE_TIMESTAMP_H_
