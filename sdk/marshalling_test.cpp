// Number conversions of the marshalling, results and exceptions of calls through the entry
// template, the bounded text, and the declaration text that registrations build.
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "zarnel/bounded_text.h"
#include "zarnelMacros.h"
#include "zhost.h"

namespace Zarnel {
const char* GetZarnelModuleName() { return "Test"; }
}  // namespace Zarnel

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Marshalling, NumberToUnsigned64) {
  const struct {
    double in;
    uint64_t out;
  } rows[] = {
      {0, 0},
      {3.9, 3},
      {-1, UINT64_MAX},
      {-3.9, UINT64_MAX - 2},
      {-0.5, 0},
      {9007199254740993.0, 9007199254740992u},
      {18446744073709551616.0, UINT64_MAX},
      {kInf, UINT64_MAX},
      {-kInf, uint64_t{1} << 63},
      {-9223372036854775808.0, uint64_t{1} << 63},
      {std::nan(""), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(Zarnel::NumberToUInt64(row.in), row.out);
  }
}

TEST(Marshalling, NumberToInt) {
  const struct {
    double in;
    int out;
  } rows[] = {
      {0, 0},
      {3.9, 3},
      {-3.9, -3},
      {-1, -1},
      {2147483647, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {1e300, INT32_MAX},
      {kInf, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      // Below -2^31 the low 32 bits of the 64-bit value are kept.
      {-2147483649.0, INT32_MAX},
      {-3e9, 1294967296},
      {-kInf, 0},
      {std::nan(""), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(Zarnel::NumberToInt(row.in), row.out);
  }
}

using Zarnel::AutoRefPtr;
using VariantPtr = AutoRefPtr<zhost::Variant>;

constexpr uint32_t kCustomType = Zarnel::kTypeFirstCustom;

// What a variant holds, as one line.
std::string Held(const zhost::Variant& v) {
  if (v.IsUnset()) return "unset";
  switch (v.GetType()) {
    case Zarnel::kTypeBoolean:
      return v.GetBoolean() ? "BOOLEAN true" : "BOOLEAN false";
    case Zarnel::kTypeNumber:
      return "NUMBER " + std::to_string(v.GetNumber());
    case Zarnel::kTypeString:
      return "STRING '" + v.StringValue() + "'";
    default:
      return v.Object() != nullptr ? "object" : "custom without object";
  }
}

// A host object whose AddRef throws once armed, as a host that runs out of memory may.
class ThrowingAddRef : public InterfaceImpl<Zarnel::IUserDefinedType> {
 public:
  static constexpr const char* kTypeName = "Test.ThrowingAddRef";
  void Arm() const { fArmed = true; }

  int Interface_AddRef() const override {
    if (fArmed) throw std::runtime_error("AddRef failed");
    return InterfaceImpl::Interface_AddRef();
  }
  const char* Interface_GetName() const override { return kTypeName; }
  IUserDefinedType* Interface_Clone() const override { return nullptr; }
  uint32_t Interface_GetType() const override { return kCustomType; }
  bool Interface_LessThan(const IUserDefinedType*) const override { return false; }
  bool Interface_FromBinaryData(const void*, uint64_t, uint64_t) override { return false; }
  uint64_t Interface_ToBinaryData(void**, uint64_t) const override { return 0; }

 private:
  mutable bool fArmed = false;
};
using ThrowingPtr = AutoRefPtr<ThrowingAddRef>;

namespace calls {
// The native's own copy of its parameter throws.
ThrowingPtr CopyArmed(const ThrowingPtr& object) {
  object->Arm();
  return object;
}
// The copy taken before arming is returned by move; storing it in the result variant
// copies it, and that copy throws.
ThrowingPtr StoreArmed(const ThrowingPtr& object) {
  ThrowingPtr copy = object;
  copy->Arm();
  return copy;
}
// The native assigns its parameter to a pointer of its own; that copy assignment throws.
ThrowingPtr AssignArmed(const ThrowingPtr& object) {
  ThrowingPtr copy;
  object->Arm();
  copy = object;
  return copy;
}

std::string Text(uint64_t, Zarnel::IContext*) { return "text"; }

int gRuns = 0;
void Run(int n, Zarnel::IContext*) {
  if (n < 0) throw std::runtime_error("negative");
  ++gRuns;
}
}  // namespace calls

using Entry = uint32_t (*)(int, Zarnel::IVariant**, Zarnel::IVariant*, Zarnel::IModuleInfo*,
                           Zarnel::IContext*) noexcept;

TEST(Marshalling, SetReturnWithTheVariantAloneStoresTheEmptyValue) {
  using Form = void (*)(Zarnel::IVariant*);
  const struct {
    const char* type;
    Form form;
    const char* held;  // after the form, from a variant that held STRING 'kept'
  } rows[] = {
      {"string", &Zarnel::SetReturn<std::string>, "STRING ''"},
      {"bool", &Zarnel::SetReturn<bool>, "BOOLEAN false"},
      {"uint64_t", &Zarnel::SetReturn<uint64_t>, "NUMBER 0.000000"},
      {"int", &Zarnel::SetReturn<int>, "NUMBER 0.000000"},
      {"double", &Zarnel::SetReturn<double>, "NUMBER 0.000000"},
      {"custom object", &Zarnel::SetReturn<ThrowingPtr>, "STRING 'kept'"},
      {"void", &Zarnel::SetReturn<void>, "STRING 'kept'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    VariantPtr result = zhost::Variant::String("kept");
    row.form(result.get());
    EXPECT_EQ(Held(*result), row.held);
    row.form(nullptr);  // no variant: nothing to store
  }
  // A failed conversion stores the same empty value.
  VariantPtr result = zhost::Variant::String("kept");
  EXPECT_EQ(Zarnel::CallEntry<&calls::Text>(0, nullptr, result.get(), nullptr, nullptr),
            Zarnel::ParamStatus(1, Zarnel::kParamMissing));
  EXPECT_EQ(Held(*result), "STRING ''");
}

// A procedure handed a result variant anyway leaves it as it was: after running, after a
// failed conversion and after an exception.
TEST(Marshalling, ProceduresStoreNothing) {
  const struct {
    const char* name;
    std::vector<VariantPtr> args;
    uint32_t status;
    int runs;
  } rows[] = {
      {"ran", {zhost::Variant::Number(1)}, 0, 1},
      {"wrong type",
       {zhost::Variant::String("1")},
       Zarnel::ParamStatus(1, Zarnel::kParamWrongType),
       0},
      {"threw", {zhost::Variant::Number(-1)}, Zarnel::kStatusCallFailed, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AutoRefPtr<zhost::Context> context(new zhost::Context(nullptr));
    std::vector<Zarnel::IVariant*> argv;
    for (const VariantPtr& a : row.args) argv.push_back(a.get());
    VariantPtr result = zhost::Variant::String("kept");
    calls::gRuns = 0;
    EXPECT_EQ(Zarnel::CallEntry<&calls::Run>(static_cast<int>(argv.size()), argv.data(),
                                             result.get(), nullptr, context.get()),
              row.status);
    EXPECT_EQ(calls::gRuns, row.runs);
    EXPECT_EQ(Held(*result), "STRING 'kept'");
  }
}

// An AddRef that throws while the call copies a host object, in the native or while storing
// the result, ends that call with the failure report; the process goes on, and the object
// keeps the references it had.
TEST(Marshalling, AnAddRefThatThrowsDuringACopyFailsTheCall) {
  const struct {
    const char* name;
    Entry entry;
  } rows[] = {
      {"copy in the native", &Zarnel::CallEntry<&calls::CopyArmed>},
      {"copy into the result", &Zarnel::CallEntry<&calls::StoreArmed>},
      {"copy assignment in the native", &Zarnel::CallEntry<&calls::AssignArmed>},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ThrowingPtr object(new ThrowingAddRef());
    VariantPtr argument = zhost::Variant::Custom(kCustomType, object.get());
    ASSERT_EQ(object->Interface_GetCount(), 2);
    AutoRefPtr<zhost::Context> context(new zhost::Context(nullptr));
    Zarnel::IVariant* argv[] = {argument.get()};
    VariantPtr result(new zhost::Variant());
    EXPECT_EQ(row.entry(1, argv, result.get(), nullptr, context.get()), Zarnel::kStatusCallFailed);
    EXPECT_EQ(Held(*result), "unset");
    ASSERT_EQ(context->Errors().size(), 1u);
    EXPECT_EQ(context->Errors()[0].id, "Error.Zarnel.FunctionError");
    EXPECT_EQ(context->Errors()[0].message, "Call failed: AddRef failed");
    EXPECT_EQ(object->Interface_GetCount(), 2);
  }
}

namespace natives {
std::string WithContext(uint64_t, Zarnel::IContext*) { return ""; }
int ContextOnly(Zarnel::IContext*) { return 0; }
uint64_t Nothing() { return 0; }
void Procedure(const std::string&, bool, int, Zarnel::IContext*) {}
}  // namespace natives

TEST(Definition, RegistrationsBuildTheRawTextAndNormaliseIt) {
  std::string& text = Zarnel::DefinitionText();
  text.clear();
  Zarnel::RegisterType("Test.Thing", "zarnel_module_CreateThing");
  Zarnel::RegisterFunction(&natives::WithContext, "Test.WithContext", "zarnel_module_W");
  Zarnel::RegisterFunction(&natives::ContextOnly, "Test.ContextOnly", "zarnel_module_C");
  Zarnel::RegisterFunction(&natives::Nothing, "Test.Nothing", "zarnel_module_N");
  Zarnel::RegisterFunction(&natives::Procedure, "Test.Procedure", "zarnel_module_P");
  EXPECT_EQ(text,
            " TYPE Test.Thing : zarnel_module_CreateThing : NOTTHREADSAFE"
            " FUNCTION STRING Test.WithContext (NUMBER,) : zarnel_module_W"
            " FUNCTION NUMBER Test.ContextOnly () : zarnel_module_C"
            " FUNCTION NUMBER Test.Nothing() : zarnel_module_N"
            " PROCEDURE Test.Procedure (STRING,BOOLEAN,NUMBER,) : zarnel_module_P");
  const char* normalised = Zarnel::NormalisedDefinition();
  EXPECT_STREQ(normalised,
               " TYPE Test.Thing : zarnel_module_CreateThing : NOTTHREADSAFE"
               " FUNCTION STRING Test.WithContext (NUMBER) : zarnel_module_W"
               " FUNCTION NUMBER Test.ContextOnly () : zarnel_module_C"
               " FUNCTION NUMBER Test.Nothing() : zarnel_module_N"
               " PROCEDURE Test.Procedure (STRING,BOOLEAN,NUMBER) : zarnel_module_P");
  EXPECT_EQ(Zarnel::NormalisedDefinition(), normalised);
}

TEST(BoundedText, HoldsAtMostOneByteLessThanItsBuffer) {
  Zarnel::BoundedText<6> text;
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text, "");
  static_assert(Zarnel::BoundedText<6>::kMaxSize == 5 && Zarnel::BoundedText<6>::BufferSize() == 6);
  const struct {
    const char* written;
    std::size_t size;
    const char* expected;
  } rows[] = {
      {"0123456", 3, "012"},
      {"0123456", 5, "01234"},
      {"0123456", 6, "01234"},  // cut to the largest size
      {"0123456", 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    std::memcpy(text.Buffer(), row.written, text.BufferSize());
    text.SetSize(row.size);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(std::string(text), row.expected);
    EXPECT_EQ(std::string_view(text), row.expected);
    EXPECT_EQ(text.size(), std::strlen(row.expected));
  }
  std::memcpy(text.Buffer(), "0a\0b", 4);
  text.SetSize(4);
  EXPECT_EQ(text, std::string_view("0a\0b", 4));  // NUL bytes count
  EXPECT_NE(text, "0a");
  text.RemoveFirst();
  EXPECT_EQ(text, std::string_view("a\0b", 3));
  text.SetSize(0);
  text.RemoveFirst();  // nothing to remove
  EXPECT_TRUE(text.empty());
}

TEST(Definition, ReplaceAllStringsInPlaceNeverRescansInsertedText) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } rows[] = {
      {"(,,)", ",,", ",", "(,)"},   {"a,,,b", ",,", ",", "a,,b"}, {"aaa", "a", "aa", "aaaaaa"},
      {"( ,x", "( ,", "( ", "( x"}, {"abc", "x", "y", "abc"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string text = row.text;
    Zarnel::ReplaceAllStringsInPlace(text, row.pattern, row.replacement);
    EXPECT_EQ(text, row.expected);
  }
}

}  // namespace
