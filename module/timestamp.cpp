#include "timestamp.h"

#include <cmath>
#include <ctime>

#include "natives.h"

namespace Horalune {

Timestamp::Timestamp(uint32_t typeId, Zarnel::IContext* context)
    : Zarnel::CustomType<Timestamp>(typeId, kTypeName, context),
      tsInS(static_cast<uint64_t>(::time(nullptr))),
      tsInMS(tsInS * 1000) {}

std::string Timestamp::ToString() const { return std::to_string(tsInS); }

std::string Timestamp::ToStringWithMs() const { return std::to_string(tsInMS); }

bool Timestamp::Interface_LessThan(const Zarnel::IUserDefinedType* other) const {
  const auto* that = dynamic_cast<const Timestamp*>(other);
  return that != nullptr && tsInMS < that->tsInMS;
}

bool operator<(const Timestamp& a, const Timestamp& b) { return a.tsInMS < b.tsInMS; }
bool operator<=(const Timestamp& a, const Timestamp& b) { return a.tsInMS <= b.tsInMS; }
bool operator>(const Timestamp& a, const Timestamp& b) { return a.tsInMS > b.tsInMS; }
bool operator>=(const Timestamp& a, const Timestamp& b) { return a.tsInMS >= b.tsInMS; }
bool operator==(const Timestamp& a, const Timestamp& b) { return a.tsInMS == b.tsInMS; }
bool operator!=(const Timestamp& a, const Timestamp& b) { return a.tsInMS != b.tsInMS; }

namespace {

// A new timestamp made by the host through the type's factory; empty when the host yields
// no object (nothing is reported: the script then gets no value).
TimestampPtr NewTimestamp(IContext* context) {
  return Zarnel::CreateUserDefinedType<TimestampPtr>(Timestamp::kTypeName, context);
}

}  // namespace

TimestampPtr CreateFromMilliseconds(uint64_t ms, IContext* context) {
  TimestampPtr t = NewTimestamp(context);
  if (!t) return t;
  t->tsInMS = ms;
  // Halves round away from zero; above 2^53 ms the conversion to double rounds first.
  t->tsInS = static_cast<uint64_t>(std::round(static_cast<double>(ms) / 1000.0));
  return t;
}

TimestampPtr Milliseconds(uint64_t ms, IContext* context) {
  return CreateFromMilliseconds(ms, context);
}

TimestampPtr CreateFromSeconds(uint64_t s, IContext* context) {
  TimestampPtr t = NewTimestamp(context);
  if (!t) return t;
  t->tsInS = s;
  t->tsInMS = s * 1000;  // modulo 2^64, as unsigned arithmetic defines it
  return t;
}

TimestampPtr Seconds(uint64_t s, IContext* context) { return CreateFromSeconds(s, context); }

std::string TimestampPtrToString(const TimestampPtr& t) { return t->ToString(); }
std::string TimestampPtrToStringInMs(const TimestampPtr& t) { return t->ToStringWithMs(); }
uint64_t GetTimestamp(const TimestampPtr& t) { return t->tsInS; }
uint64_t GetTimestampInMs(const TimestampPtr& t) { return t->tsInMS; }

std::string TimestampPtrToISOString(const TimestampPtr& t, IContext* context) {
  return TimestampToISOString(t->tsInS, context);
}

std::string TimestampPtrToISOStringWithMs(const TimestampPtr& t, IContext* context) {
  return TimestampInMsToISOString(t->tsInMS, context);
}

bool LessThan(const TimestampPtr& a, const TimestampPtr& b) { return *a < *b; }
bool LessThanOrEqual(const TimestampPtr& a, const TimestampPtr& b) { return *a <= *b; }
bool GreaterThan(const TimestampPtr& a, const TimestampPtr& b) { return *a > *b; }
bool GreaterThanOrEqual(const TimestampPtr& a, const TimestampPtr& b) { return *a >= *b; }
bool Equals(const TimestampPtr& a, const TimestampPtr& b) { return *a == *b; }
bool NotEquals(const TimestampPtr& a, const TimestampPtr& b) { return *a != *b; }

}  // namespace Horalune
