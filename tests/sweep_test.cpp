// Every declaration of the module called through its entry point with no argument, a
// wrong-type first argument, a custom-type variant without an object, and valid arguments
// plus one surplus: the status words of the marshalling, and nothing left behind.
#include <string>
#include <vector>

#include "declarations.h"
#include "module_host.h"

namespace horalune_test {
namespace {

// A valid argument for a script parameter type.
VariantPtr ValidArgument(zhost::Context& context, const std::string& type) {
  if (type == "NUMBER") return Variant::Number(1);
  if (type == "STRING") return Variant::String("1");
  if (type == "BOOLEAN") return Variant::Boolean(true);
  return MakeTimestamp(context, 1709646300);
}

// An argument of a kind that the parameter type does not accept.
VariantPtr WrongArgument(const std::string& type) {
  if (type == "NUMBER") return Variant::String("1");
  return Variant::Number(1);
}

// What the result variant holds after a call that did not run the native.
void ExpectEmptyResult(const zhost::Function& f, const zhost::CallResult& r) {
  if (f.IsProcedure()) {
    EXPECT_FALSE(r.value);
    return;
  }
  ASSERT_TRUE(r.value);
  const std::string& type = f.declaration.resultType;
  if (type == "STRING") {
    EXPECT_EQ(r.value->GetType(), Zarnel::kTypeString);
    EXPECT_EQ(r.value->StringValue(), "");
  } else if (type == "NUMBER") {
    EXPECT_EQ(r.value->GetType(), Zarnel::kTypeNumber);
    EXPECT_EQ(r.value->GetNumber(), 0.0);
  } else if (type == "BOOLEAN") {
    EXPECT_EQ(r.value->GetType(), Zarnel::kTypeBoolean);
    EXPECT_FALSE(r.value->GetBoolean());
  } else {
    EXPECT_TRUE(r.value->IsUnset());  // a custom result leaves the variant untouched
  }
}

TEST(Sweep, EveryDeclarationChecksItsArguments) {
  zhost::Host& host = ModuleHost();
  const std::vector<const zhost::Function*> functions = host.Functions();
  ASSERT_EQ(functions.size(), Declarations().size());
  const int variantsBefore = zhost::LiveVariants();

  for (const zhost::Function* f : functions) {
    const std::vector<std::string>& params = f->declaration.parameterTypes;
    SCOPED_TRACE(f->declaration.name + " -> " + f->declaration.exportName);
    {
      ContextPtr context = host.NewContext();
      zhost::CallResult r = host.Call(*context, *f, {});
      EXPECT_EQ(r.status, params.empty() ? 0u : Zarnel::ParamStatus(1, Zarnel::kParamMissing));
      if (!params.empty()) {
        ExpectEmptyResult(*f, r);
      }
    }
    {
      ContextPtr context = host.NewContext();
      zhost::CallResult r = host.CallRaw(*context, *f, 3, nullptr);
      EXPECT_EQ(r.status, params.empty() ? 0u : Zarnel::ParamStatus(1, Zarnel::kParamMissing));
    }
    if (!params.empty()) {
      ContextPtr context = host.NewContext();
      zhost::CallResult r = host.Call(*context, *f, {WrongArgument(params[0])});
      EXPECT_EQ(r.status, Zarnel::ParamStatus(1, Zarnel::kParamWrongType));
      ExpectEmptyResult(*f, r);
      EXPECT_TRUE(context->Errors().empty());

      r = host.Call(*context, *f, {Variant::Custom(TimestampType(), nullptr)});
      EXPECT_EQ(r.status, Zarnel::ParamStatus(1, Zarnel::kParamNullObject));
      ExpectEmptyResult(*f, r);

      Zarnel::IVariant* nullArgument = nullptr;
      r = host.CallRaw(*context, *f, 1, &nullArgument);
      EXPECT_EQ(r.status, Zarnel::ParamStatus(1, Zarnel::kParamWrongType));
      EXPECT_TRUE(context->Errors().empty());
    }
    {
      ContextPtr context = host.NewContext();
      std::vector<VariantPtr> args;
      for (const std::string& type : params) args.push_back(ValidArgument(*context, type));
      args.push_back(Variant::String("surplus"));
      zhost::CallResult r = host.Call(*context, *f, args);
      EXPECT_EQ(r.status, 0u);
      if (!f->IsProcedure()) {
        EXPECT_FALSE(r.value->IsUnset());
      }
    }
    if (params.size() >= 2) {
      // The second parameter missing: its number is reported.
      ContextPtr context = host.NewContext();
      zhost::CallResult r = host.Call(*context, *f, {ValidArgument(*context, params[0])});
      EXPECT_EQ(r.status, Zarnel::ParamStatus(2, Zarnel::kParamMissing));
    }
  }
  EXPECT_EQ(host.LiveObjects(), 0);
  EXPECT_EQ(zhost::LiveVariants(), variantsBefore);
}

}  // namespace
}  // namespace horalune_test
