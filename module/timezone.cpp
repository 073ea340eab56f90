// The per-context time-zone offset, and the host machine's own offset.
#include <time.h>

#include <cstdint>

#include "natives.h"

namespace Horalune {

using Zarnel::AutoRefPtr;
using Zarnel::IVariant;

// Stores minutes * 60 seconds as the context's "timezoneOffset", replacing the entry before.
// The product is formed in 64 bits; an offset beyond the signed 32-bit range is stored as it
// is and read back saturated. Nothing happens without a context or when the host gives no
// variant.
void MinutesEastFromUTC(int minutes, IContext* context) {
  if (context == nullptr) return;
  const AutoRefPtr<IVariant> value = context->CreateInstance(Zarnel::kTypeNumber);
  if (!value) return;
  value->AssignNumber(static_cast<double>(int64_t{minutes} * 60));
  // One key gives the same identifier in every context; the first one asked is kept.
  static const uint64_t timeOffsetIDStringID = context->GetUserDataId("timezoneOffset");
  context->SetUserData(timeOffsetIDStringID, value);
}

// The process's zone at this moment, daylight saving included, in seconds east of UTC; 0
// when the current time cannot be broken down. Both breakdowns go into structures of this
// call, so concurrent calls share nothing.
int GetLocalTimezoneOffset() {
  const time_t now = time(nullptr);
  struct tm local = {};
  struct tm utc = {};
  if (localtime_r(&now, &local) == nullptr || gmtime_r(&now, &utc) == nullptr) return 0;
  int offset = ((local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min)) * 60 +
               (local.tm_sec - utc.tm_sec);
  // The two breakdowns can lie on neighbouring days, also across a month end (a day
  // difference of -30 means the local time is on the 1st, the UTC time on the 31st).
  const int dayDifference = local.tm_mday - utc.tm_mday;
  if (dayDifference == 1 || dayDifference < -1) {
    offset += 86400;
  } else if (dayDifference == -1 || dayDifference > 1) {
    offset -= 86400;
  }
  return offset;
}

}  // namespace Horalune
