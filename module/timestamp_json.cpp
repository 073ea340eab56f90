// The JSON form of Horalune.Timestamp, made and read through the module's JSON documents.
#include "JSONWrapper.h"
#include "timestamp.h"

namespace Horalune {

namespace {
constexpr const char* kSecondsKey = "tsInS";
constexpr const char* kMillisecondsKey = "tsInMS";
}  // namespace

// The host calls these directly: nothing may escape them.
Zarnel::IJSON* Timestamp::Interface_Serialize(Zarnel::IContext* /*context*/) const {
  try {
    Zarnel::AutoRefPtr<Zarnel::JSON::JSONWrapper> doc = Zarnel::JSON::JSONWrapper::Create();
    if (!doc->Set(kSecondsKey, tsInS) || !doc->Set(kMillisecondsKey, tsInMS)) return nullptr;
    return doc.release();
  } catch (...) {
    return nullptr;
  }
}

bool Timestamp::Interface_Deserialize(const Zarnel::IJSON* json, Zarnel::IContext* /*context*/) {
  try {
    if (json == nullptr || json->Size() == 0) return false;
    uint64_t seconds = tsInS;
    uint64_t milliseconds = tsInMS;
    if (!json->GetUInt64(kSecondsKey, seconds) ||
        !json->GetUInt64(kMillisecondsKey, milliseconds)) {
      return false;
    }
    tsInS = seconds;
    tsInMS = milliseconds;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace Horalune
