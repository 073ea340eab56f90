// Host variants: one value of one kind, changed in place by the Assign operations.
#include <atomic>

#include "zhost.h"

namespace zhost {
namespace {

std::atomic<int> sLiveVariants{0};

// A lying size up to this many bytes is backed by zeros after the real bytes, so that a
// module that trusts the size reads defined memory. A larger lie is left unbacked: it serves
// tests in which the module must fail before reading (a size no std::string can hold).
constexpr uint64_t kBackedLieLimit = uint64_t{1} << 24;

}  // namespace

struct Variant::State {
  uint32_t type = 0;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  AutoRefPtr<Zarnel::IUserDefinedType> object;
  bool lyingSize = false;
  uint64_t reportedSize = 0;
  std::string backing;  // text padded with zeros to reportedSize, when the lie is backed
  bool nullPointer = false;

  void UpdateBacking() {
    backing.clear();
    if (lyingSize && reportedSize > text.size() && reportedSize <= kBackedLieLimit) {
      backing = text;
      backing.resize(reportedSize, '\0');
    }
  }
};

Variant::Variant() : fState(new State) { sLiveVariants.fetch_add(1); }

Variant::Variant(uint32_t type) : Variant() { fState->type = type; }

Variant::~Variant() { sLiveVariants.fetch_sub(1); }

AutoRefPtr<Variant> Variant::Boolean(bool value) {
  AutoRefPtr<Variant> v(new Variant);
  v->Interface_AssignBoolean(value ? 1 : 0);
  return v;
}

AutoRefPtr<Variant> Variant::Number(double value) {
  AutoRefPtr<Variant> v(new Variant);
  v->Interface_AssignNumber(value);
  return v;
}

AutoRefPtr<Variant> Variant::String(std::string value) {
  AutoRefPtr<Variant> v(new Variant(Zarnel::kTypeString));
  v->fState->text = std::move(value);
  return v;
}

AutoRefPtr<Variant> Variant::Custom(uint32_t typeId, Zarnel::IUserDefinedType* object) {
  AutoRefPtr<Variant> v(new Variant(typeId));
  v->fState->object = Zarnel::createSharedAutoRefPtr(object);
  return v;
}

void Variant::SetLyingStringSize(uint64_t size) {
  fState->lyingSize = true;
  fState->reportedSize = size;
  fState->UpdateBacking();
}

void Variant::SetNullStringPointer(bool on) { fState->nullPointer = on; }

bool Variant::IsUnset() const { return fState->type == 0; }

const std::string& Variant::StringValue() const { return fState->text; }

Zarnel::IUserDefinedType* Variant::Object() const { return fState->object.get(); }

uint32_t Variant::Interface_GetType() const { return fState->type; }

bool Variant::Interface_GetBoolean() const { return fState->boolean; }

double Variant::Interface_GetNumber() const { return fState->number; }

const char* Variant::Interface_GetString() const {
  if (fState->nullPointer) return nullptr;
  return fState->backing.empty() ? fState->text.data() : fState->backing.data();
}

uint64_t Variant::Interface_GetStringSize() const {
  return fState->lyingSize ? fState->reportedSize : fState->text.size();
}

Zarnel::IUserDefinedType* Variant::Interface_GetUserDefined() const {
  return Zarnel::AddRef(fState->object.get());
}

void Variant::Interface_AssignBoolean(unsigned char value) {
  fState->object.reset();
  fState->type = Zarnel::kTypeBoolean;
  fState->boolean = value != 0;
}

void Variant::Interface_AssignNumber(double value) {
  fState->object.reset();
  fState->type = Zarnel::kTypeNumber;
  fState->number = value;
}

void Variant::Interface_AssignString(const char* data, uint64_t size) {
  fState->object.reset();
  fState->type = Zarnel::kTypeString;
  if (size == 0) {
    fState->text.clear();
  } else {
    fState->text.assign(data, size);
  }
  fState->UpdateBacking();
}

void Variant::Interface_SetUserDefined(Zarnel::IUserDefinedType* object) {
  // Takes a reference first, so storing the object the variant already holds keeps it.
  AutoRefPtr<Zarnel::IUserDefinedType> held = Zarnel::createSharedAutoRefPtr(object);
  if (object != nullptr) fState->type = object->Interface_GetType();
  fState->object = std::move(held);
}

int LiveVariants() { return sLiveVariants.load(); }

}  // namespace zhost
