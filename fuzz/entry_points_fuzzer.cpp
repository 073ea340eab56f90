// The exported entry points of every declaration, called through the stand-in host the way
// a script would reach them, with fuzzed argument counts, kinds, null slots, objects
// without a value, string sizes, context faults, clock and offset. libHoralune.so is loaded
// from beside the executable.
//
// Input (binary; every piece optional, see FuzzInput):
//   byte      declaration (index into the host's functions, modulo their count)
//   byte      context: bit 0 no instance, 1 unknown types, 2 no logger, 3 no user data,
//             4 interrupted, 5 store an offset
//   int32     the offset in seconds (stored when bit 5 is set)
//   int64     the pinned clock in seconds
//   byte      argument count (0 to 15); 0xFF passes a null argument array with count 3
//   per argument, a kind byte and its data:
//     0 a null slot              1 NUMBER (8 bytes, a double)
//     2 STRING (length byte, then the bytes; the kind byte's bit 4 makes the host report a
//       size of 2^64 - 1, bit 5 half the length, bit 6 a null pointer)
//     3 BOOLEAN (1 byte)         4 a timestamp from milliseconds (8 bytes)
//     5 a timestamp variant without an object
//     6 an unset variant         7 a custom type code nobody registered (1 byte)
//
// Checked: the status word names a parameter that exists and a known reason, or is 0 or
// the call failure; every report is the module's; no exception leaves the module; and
// nothing is left behind once the call's objects are gone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "host.h"
#include "module_fuzz_support.h"

namespace {

constexpr size_t kMaxInput = 4096;

using horalune_fuzz::FuzzCheck;
using zhost::Variant;
using VariantPtr = Zarnel::AutoRefPtr<Variant>;

zhost::Host* sHost = nullptr;
std::vector<const zhost::Function*> sFunctions;
uint32_t sTimestampType = Zarnel::kTypeInvalid;

double ReadDouble(horalune_fuzz::FuzzInput& in) {
  const uint64_t bits = in.Integral<uint64_t>();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One argument variant from the input; null for a null slot.
VariantPtr ReadArgument(horalune_fuzz::FuzzInput& in, zhost::Context& context) {
  const uint8_t kind = in.Byte();
  switch (kind & 0x0F) {
    case 0:
      return VariantPtr();
    case 1:
      return Variant::Number(ReadDouble(in));
    case 2: {
      const size_t length = in.Byte();
      std::string text;
      for (size_t i = 0; i < length && !in.Empty(); ++i)
        text.push_back(static_cast<char>(in.Byte()));
      VariantPtr v = Variant::String(text);
      // Only lies the module can survive: a size no string can have, or fewer bytes than
      // are there. A host that claims more bytes than it holds cannot be read safely.
      if ((kind & 0x10) != 0) v->SetLyingStringSize(std::numeric_limits<uint64_t>::max());
      if ((kind & 0x20) != 0) v->SetLyingStringSize(text.size() / 2);
      if ((kind & 0x40) != 0) v->SetNullStringPointer(true);
      return v;
    }
    case 3:
      return Variant::Boolean(in.Bool());
    case 4: {
      const double ms = static_cast<double>(in.Integral<uint64_t>());
      std::vector<VariantPtr> args{Variant::Number(ms)};
      const zhost::Function* create =
          sHost->FindFunction("Horalune.CreateFromMilliseconds", "Horalune.Timestamp", {"NUMBER"});
      FuzzCheck(create != nullptr, "the module declares CreateFromMilliseconds");
      zhost::CallResult r = sHost->Call(context, *create, args);
      return r.value;
    }
    case 5:
      return Variant::Custom(sTimestampType, nullptr);
    case 6:
      return VariantPtr(new Variant);
    default:
      return VariantPtr(new Variant(Zarnel::kTypeFirstCustom + 100 + in.Byte()));
  }
}

void CheckStatus(uint32_t status, int argc) {
  if (status == 0 || status == Zarnel::kStatusCallFailed) return;
  const uint32_t parameter = status >> 16;
  const uint32_t reason = status & 0xFFFF;
  FuzzCheck(parameter >= 1 && parameter <= static_cast<uint32_t>(argc) + 1,
            "the status names a parameter of the call");
  FuzzCheck(reason == Zarnel::kParamMissing || reason == Zarnel::kParamWrongType ||
                reason == Zarnel::kParamNullObject,
            "the status gives a known reason");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  sHost = new zhost::Host();  // kept for the life of the process, like the loaded module
  std::string error;
  const std::string path = zhost::ModuleBesideExecutable();
  if (sHost->Load(path, &error) == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
    std::abort();
  }
  sFunctions = sHost->Functions();
  sTimestampType = sHost->FindType("Horalune.Timestamp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  const zhost::Function& function = *sFunctions[in.Byte() % sFunctions.size()];
  const uint8_t contextBits = in.Byte();
  const int32_t offset = in.Integral<int32_t>();
  horalune_fuzz::PinFuzzedClock(in.Integral<int64_t>());
  const int variantsBefore = zhost::LiveVariants();
  {
    Zarnel::AutoRefPtr<zhost::Context> context = sHost->NewContext();
    if ((contextBits & 0x20) != 0) {
      VariantPtr value = Variant::Number(offset);
      context->Interface_SetUserData(context->Interface_GetUserDataId("timezoneOffset"),
                                     value.get());
    }
    const uint8_t count = in.Byte();
    std::vector<VariantPtr> arguments;
    if (count != 0xFF) {
      for (int i = 0; i < (count & 0x0F); ++i) arguments.push_back(ReadArgument(in, *context));
    }
    zhost::Context::Faults& faults = context->GetFaults();
    faults.noInstance = (contextBits & 0x01) != 0;
    faults.unknownTypes = (contextBits & 0x02) != 0;
    faults.noLogger = (contextBits & 0x04) != 0;
    faults.noUserData = (contextBits & 0x08) != 0;
    context->SetInterrupted((contextBits & 0x10) != 0);

    std::vector<Zarnel::IVariant*> argv;
    for (const VariantPtr& a : arguments) argv.push_back(a.get());
    const int argc = count == 0xFF ? 3 : static_cast<int>(argv.size());
    zhost::CallResult r =
        sHost->CallRaw(*context, function, argc, count == 0xFF ? nullptr : argv.data());
    CheckStatus(r.status, argc);
    horalune_fuzz::CheckReports(*context, true);
    // A timestamp the call made or changed is still sound.
    if (r.value && r.value->Object() != nullptr) {
      context->ClearReports();
      sHost->Call(*context, "ToStringInMs", {r.value});
      FuzzCheck(context->Errors().empty(), "a timestamp result reads back");
    }
  }
  FuzzCheck(sHost->LiveObjects() == 0, "no object outlives the call");
  FuzzCheck(zhost::LiveVariants() == variantsBefore, "no variant outlives the call");
  zhost::UnpinClock();
  return 0;
}
