// The host's JSON module, as the stand-in host offers it: the script type "JSON", holding one
// document root of the JSON library, and three functions registered under their script names:
//
//   " FUNCTION JSON JSON.CreateEmptyObject ()"   a new document holding {}
//   " FUNCTION JSON JSON.FromString (STRING)"    the document parsed from the text (key order
//                                                kept); stores nothing for a text that does
//                                                not parse
//   " FUNCTION STRING ToString (JSON)"           the compact text; "" for a document without
//                                                a root
//
// Their entry points follow the module convention (status word 0, or the failing parameter
// and reason). A "JSON" object that the host's factory makes has no root.
//
//   auto options = std::make_shared<zhost::JsonModuleOptions>();
//   std::string error;
//   if (!zhost::RegisterJsonModule(host, options, &error)) ...
//   options->handOver = zhost::JsonHandOver::kRefuseZero;   // takes effect at once
//
// Hand-over by pointer (tag 10900, size 8): a cooperating object takes its own reference on
// the root that FromBinaryData's data addresses (a JsonAutoRefPtr<JsonValue> holder) and
// hands out the address of its own root holder from ToBinaryData. The other settings refuse
// in one of the ways a foreign implementation might.
#ifndef HORALUNE_HOST_JSON_MODULE_H_
#define HORALUNE_HOST_JSON_MODULE_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "JsonAutoRefPtr.h"
#include "host.h"
#include "json_value.h"
#include "zarnel/custom_type.h"

namespace zhost {

// How "JSON" objects answer the hand-over by pointer.
enum class JsonHandOver {
  kCooperate,          // FromBinaryData takes the root; ToBinaryData gives 8 and the holder
  kRefuseZero,         // FromBinaryData false; ToBinaryData 0, out pointer untouched
  kRefuseNullPointer,  // FromBinaryData false; ToBinaryData 8 with a null out pointer
  kRefuseWrongSize,    // FromBinaryData false; ToBinaryData 16 with the holder's address
};

// The module's settings, read by its objects at every call, and what they were asked.
struct JsonModuleOptions {
  static constexpr uint64_t kHandOverTag = 10900;

  std::atomic<JsonHandOver> handOver{JsonHandOver::kCooperate};
  std::atomic<int> fromBinaryDataCalls{0};
  std::atomic<int> toBinaryDataCalls{0};
};

// A value of the script type "JSON".
class HostJson : public Zarnel::CustomType<HostJson> {
 public:
  static constexpr char kTypeName[] = "JSON";

  HostJson(uint32_t typeId, Zarnel::IContext* context, std::shared_ptr<JsonModuleOptions> options);
  // A clone holds a deep copy of the root.
  HostJson(const HostJson& other);

  // The root holder; empty for a document without a root.
  const JsonAutoRefPtr<JsonValue>& Root() const { return fRoot; }
  void SetRoot(JsonAutoRefPtr<JsonValue> root) { fRoot = std::move(root); }

  bool Interface_FromBinaryData(const void* data, uint64_t size, uint64_t tag) override;
  uint64_t Interface_ToBinaryData(void** out, uint64_t tag) const override;

 private:
  std::shared_ptr<JsonModuleOptions> fOptions;
  JsonAutoRefPtr<JsonValue> fRoot;
};

// Registers the type "JSON" and the three functions with the host. False with error set
// when the host refuses one of them (a second registration, say).
bool RegisterJsonModule(Host& host, std::shared_ptr<JsonModuleOptions> options, std::string* error);

}  // namespace zhost

#endif  // HORALUNE_HOST_JSON_MODULE_H_
