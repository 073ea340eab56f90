// The object model, the custom-type base classes and the ABI of the host interfaces.
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "zarnelMacros.h"

namespace {

using Zarnel::AutoRefPtr;

// Counts destructions so that tests can see exactly when an object dies.
class Counted : public InterfaceImpl<Zarnel::IModuleInfo> {
 public:
  explicit Counted(int* destroyed) : fDestroyed(destroyed) {}
  ~Counted() override { ++*fDestroyed; }

 private:
  int* fDestroyed;
};

TEST(AutoRefPtr, AdoptsCopiesAndReleases) {
  int destroyed = 0;
  auto* raw = new Counted(&destroyed);
  EXPECT_EQ(raw->Interface_GetCount(), 1);
  {
    AutoRefPtr<Counted> a(raw);
    EXPECT_EQ(raw->Interface_GetCount(), 1);
    {
      AutoRefPtr<Counted> b = a;
      EXPECT_EQ(raw->Interface_GetCount(), 2);
      AutoRefPtr<Zarnel::IModuleInfo> base = b;  // converting copy
      EXPECT_EQ(raw->Interface_GetCount(), 3);
    }
    EXPECT_EQ(raw->Interface_GetCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(AutoRefPtr, AddRefReturnsCountBeforeAndReleaseReportsDestruction) {
  int destroyed = 0;
  auto* raw = new Counted(&destroyed);
  EXPECT_EQ(raw->Interface_AddRef(), 1);
  EXPECT_FALSE(raw->Release());
  EXPECT_TRUE(raw->Release());
  EXPECT_EQ(destroyed, 1);
}

TEST(AutoRefPtr, MovesLeaveTheSourceEmpty) {
  int destroyed = 0;
  AutoRefPtr<Counted> a(new Counted(&destroyed));
  AutoRefPtr<Counted> b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  AutoRefPtr<Counted> c;
  c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(c->Interface_GetCount(), 1);
  // Self-move releases the reference and leaves the pointer null.
  AutoRefPtr<Counted>& alias = c;
  c = std::move(alias);
  EXPECT_FALSE(c);
  EXPECT_EQ(destroyed, 1);
}

TEST(AutoRefPtr, ResetToTheHeldPointerKeepsTheObject) {
  int destroyed = 0;
  auto* raw = new Counted(&destroyed);
  AutoRefPtr<Counted> a(raw);
  raw->AddRef();  // the reference that reset adopts
  a.reset(raw);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(raw->Interface_GetCount(), 1);
  a.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(AutoRefPtr, ReleaseDetachesWithoutReleasing) {
  int destroyed = 0;
  AutoRefPtr<Counted> a(new Counted(&destroyed));
  Counted* raw = a.release();
  EXPECT_FALSE(a);
  EXPECT_EQ(raw->Interface_GetCount(), 1);
  raw->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(AutoRefPtr, ComparesPointersNotTruth) {
  int destroyed = 0;
  AutoRefPtr<Counted> a(new Counted(&destroyed));
  AutoRefPtr<Counted> b(new Counted(&destroyed));
  AutoRefPtr<Counted> a2 = a;
  EXPECT_FALSE(a == b);  // both non-null, yet different objects
  EXPECT_TRUE(a == a2);
  EXPECT_TRUE(a != b);
  AutoRefPtr<Counted> empty;
  EXPECT_TRUE(empty == nullptr);
  EXPECT_FALSE(empty);
}

TEST(AutoRefPtr, FreeFunctions) {
  int destroyed = 0;
  EXPECT_EQ(Zarnel::AddRef<Counted>(nullptr), nullptr);
  auto* raw = new Counted(&destroyed);
  {
    AutoRefPtr<Counted> shared = Zarnel::createSharedAutoRefPtr(raw);
    EXPECT_EQ(raw->Interface_GetCount(), 2);
  }
  EXPECT_EQ(raw->Interface_GetCount(), 1);
  raw->Release();
  EXPECT_EQ(destroyed, 1);
}

// A minimal custom type for the base-class behaviour.
class Sample : public Zarnel::CustomType<Sample> {
 public:
  static constexpr const char* kTypeName = "Test.Sample";
  Sample(uint32_t id, Zarnel::IContext* context) : CustomType(id, kTypeName, context) {}
  int value = 0;
};

// A type that implements only the context form of Deserialize.
class ContextOnly : public Zarnel::CustomType<ContextOnly> {
 public:
  ContextOnly() : CustomType(30, "Test.ContextOnly", nullptr) {}
  using IUserDefinedType::Interface_Deserialize;
  bool Interface_Deserialize(const Zarnel::IJSON*, Zarnel::IContext*) override { return true; }
};

TEST(CustomType, CloneCopiesFieldsWithAFreshCount) {
  AutoRefPtr<Sample> original(new Sample(42, nullptr));
  original->value = 7;
  original->AddRef();
  AutoRefPtr<Zarnel::IUserDefinedType> copy(original->Interface_Clone());
  AutoRefPtr<Sample> cloned = Zarnel::dynamic_pointer_cast<Sample>(std::move(copy));
  ASSERT_TRUE(cloned);
  EXPECT_NE(cloned.get(), original.get());
  EXPECT_EQ(cloned->value, 7);
  EXPECT_EQ(cloned->Interface_GetType(), 42u);
  EXPECT_STREQ(cloned->Interface_GetName(), "Test.Sample");
  EXPECT_EQ(cloned->Interface_GetCount(), 1);
  EXPECT_EQ(original->Interface_GetCount(), 2);
  original->Release();
}

TEST(CustomType, DefaultsRouteWithoutLooping) {
  Sample* sample = new Sample(1, nullptr);
  EXPECT_FALSE(sample->Interface_Deserialize(nullptr));
  EXPECT_FALSE(sample->Interface_Deserialize(nullptr, nullptr));
  EXPECT_EQ(sample->Interface_Serialize(), nullptr);
  EXPECT_EQ(sample->Interface_Serialize(nullptr), nullptr);
  void* untouched = &untouched;
  EXPECT_EQ(sample->ToBinaryData(&untouched, 10900), 0u);
  EXPECT_EQ(untouched, &untouched);
  EXPECT_FALSE(sample->FromBinaryData("x", 1, 10900));
  sample->Release();

  ContextOnly* contextOnly = new ContextOnly();
  EXPECT_TRUE(contextOnly->Interface_Deserialize(nullptr));  // plain form, null context
  contextOnly->Release();
}

TEST(CustomType, FailedCastKeepsTheReference) {
  AutoRefPtr<Zarnel::IUserDefinedType> object(new Sample(1, nullptr));
  AutoRefPtr<ContextOnly> wrong = Zarnel::dynamic_pointer_cast<ContextOnly>(std::move(object));
  EXPECT_FALSE(wrong);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Interface_GetCount(), 1);
}

TEST(CustomType, CreateWithoutContextAsksNothing) {
  EXPECT_FALSE(Zarnel::CreateUserDefinedType<AutoRefPtr<Sample>>("Test.Sample", nullptr));
}

// The slot of a virtual operation, read from the Itanium representation of a pointer to a
// virtual member function (1 + the byte offset into the table).
template <class F>
long Slot(F member) {
  struct Representation {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } representation;
  static_assert(sizeof member == sizeof representation, "unexpected member pointer size");
  std::memcpy(&representation, &member, sizeof representation);
  if ((representation.pointer & 1) == 0) return -1;  // not virtual
  return static_cast<long>((representation.pointer - 1) / sizeof(void*));
}

TEST(InterfaceAbi, VirtualSlotsStayInOrder) {
  using namespace Zarnel;
  struct Row {
    const char* name;
    long actual;
    long expected;
  };
  const Row rows[] = {
      {"IObject::AddRef", Slot(&IObject::Interface_AddRef), 0},
      {"IObject::Release", Slot(&IObject::Interface_Release), 1},
      {"IObject::GetCount", Slot(&IObject::Interface_GetCount), 2},

      {"IUserDefinedType::GetName", Slot(&IUserDefinedType::Interface_GetName), 3},
      {"IUserDefinedType::Clone", Slot(&IUserDefinedType::Interface_Clone), 4},
      {"IUserDefinedType::GetType", Slot(&IUserDefinedType::Interface_GetType), 5},
      {"IUserDefinedType::LessThan", Slot(&IUserDefinedType::Interface_LessThan), 6},
      {"IUserDefinedType::Deserialize",
       Slot(static_cast<bool (IUserDefinedType::*)(const IJSON*)>(
           &IUserDefinedType::Interface_Deserialize)),
       7},
      {"IUserDefinedType::Deserialize(ctx)",
       Slot(static_cast<bool (IUserDefinedType::*)(const IJSON*, IContext*)>(
           &IUserDefinedType::Interface_Deserialize)),
       8},
      {"IUserDefinedType::Serialize",
       Slot(static_cast<IJSON* (IUserDefinedType::*)() const>(
           &IUserDefinedType::Interface_Serialize)),
       9},
      {"IUserDefinedType::Serialize(ctx)",
       Slot(static_cast<IJSON* (IUserDefinedType::*)(IContext*) const>(
           &IUserDefinedType::Interface_Serialize)),
       10},
      {"IUserDefinedType::FromBinaryData", Slot(&IUserDefinedType::Interface_FromBinaryData), 11},
      {"IUserDefinedType::ToBinaryData", Slot(&IUserDefinedType::Interface_ToBinaryData), 12},

      {"IContext::GetTransactionId", Slot(&IContext::Interface_GetTransactionId), 3},
      {"IContext::IsInterrupted", Slot(&IContext::Interface_IsInterrupted), 4},
      {"IContext::GetUserDataId", Slot(&IContext::Interface_GetUserDataId), 5},
      {"IContext::SetUserData", Slot(&IContext::Interface_SetUserData), 6},
      {"IContext::GetUserData", Slot(&IContext::Interface_GetUserData), 7},
      {"IContext::CreateInstance", Slot(&IContext::Interface_CreateInstance), 8},
      {"IContext::FindType", Slot(&IContext::Interface_FindType), 9},
      {"IContext::GetFunction", Slot(&IContext::Interface_GetFunction), 10},
      {"IContext::GetZarnelInstanceId", Slot(&IContext::Interface_GetZarnelInstanceId), 11},
      {"IContext::GetLogger", Slot(&IContext::Interface_GetLogger), 12},
      {"IContext::TriggerErrorHandler", Slot(&IContext::Interface_TriggerErrorHandler), 13},
      {"IContext::HasError", Slot(&IContext::Interface_HasError), 14},
      {"IContext::GetErrorMessage", Slot(&IContext::Interface_GetErrorMessage), 15},
      {"IContext::ClearError", Slot(&IContext::Interface_ClearError), 16},
      {"IContext::GetCallStack", Slot(&IContext::Interface_GetCallStack), 17},

      {"IVariant::GetType", Slot(&IVariant::Interface_GetType), 3},
      {"IVariant::GetBoolean", Slot(&IVariant::Interface_GetBoolean), 4},
      {"IVariant::GetNumber", Slot(&IVariant::Interface_GetNumber), 5},
      {"IVariant::GetString", Slot(&IVariant::Interface_GetString), 6},
      {"IVariant::GetStringSize", Slot(&IVariant::Interface_GetStringSize), 7},
      {"IVariant::GetUserDefined", Slot(&IVariant::Interface_GetUserDefined), 8},
      {"IVariant::AssignBoolean", Slot(&IVariant::Interface_AssignBoolean), 9},
      {"IVariant::AssignNumber", Slot(&IVariant::Interface_AssignNumber), 10},
      {"IVariant::AssignString", Slot(&IVariant::Interface_AssignString), 11},
      {"IVariant::SetUserDefined", Slot(&IVariant::Interface_SetUserDefined), 12},

      {"ILogger::DebugLog", Slot(&ILogger::Interface_DebugLog), 3},
      {"ILogger::ErrorLog", Slot(&ILogger::Interface_ErrorLog), 4},

      {"IVectorGeneric::GetSize", Slot(&IVectorGeneric::Interface_GetSize), 3},
      {"IVectorGeneric::Get", Slot(&IVectorGeneric::Interface_Get), 4},
      {"IVector<bool>::Add", Slot(&IVector<bool>::Interface_Add), 5},
      {"IVector<double>::Add", Slot(&IVector<double>::Interface_Add), 5},
      {"IVector<std::string>::Add", Slot(&IVector<std::string>::Interface_Add), 5},

      {"IDataRef::GetSize", Slot(&IDataRef::Interface_GetSize), 3},
      {"IDataRef::Assign", Slot(&IDataRef::Interface_Assign), 4},
      {"IDataRef::Read", Slot(&IDataRef::Interface_Read), 5},
      {"IDataRef::IsEqual", Slot(&IDataRef::Interface_IsEqual), 6},
      {"IDataRef::Clone", Slot(&IDataRef::Interface_Clone), 7},
      {"IDataRef::GetData", Slot(&IDataRef::Interface_GetData), 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.actual, row.expected);
  }
}

TEST(InterfaceAbi, JsonSlotsStayInOrder) {
  using Zarnel::IJSON;
  // Every operation of the document interface in table order, from slot 3.
  const long slots[] = {
      Slot(&IJSON::Interface_Parse),
      Slot(&IJSON::Interface_LessThan),
      Slot(&IJSON::Interface_Equals),
      Slot(&IJSON::Interface_ToString),
      Slot(&IJSON::Interface_ToCachedString),
      Slot(&IJSON::Interface_FindNodePath),
      Slot(&IJSON::Interface_ElementMatchingString),
      Slot(&IJSON::Interface_ElementMatchingDouble),
      Slot(&IJSON::Interface_Size),
      Slot(&IJSON::Interface_Empty),
      Slot(&IJSON::Interface_GetString),
      Slot(&IJSON::Interface_GetDouble),
      Slot(&IJSON::Interface_GetInt),
      Slot(&IJSON::Interface_GetUInt),
      Slot(&IJSON::Interface_GetInt64),
      Slot(&IJSON::Interface_GetUInt64),
      Slot(&IJSON::Interface_GetBoolean),
      Slot(&IJSON::Interface_Get),
      Slot(&IJSON::Interface_Has),
      Slot(&IJSON::Interface_At),
      Slot(&IJSON::Interface_PushBackBool),
      Slot(&IJSON::Interface_PushBackString),
      Slot(&IJSON::Interface_PushBackDouble),
      Slot(&IJSON::Interface_PushBackJSON),
      Slot(&IJSON::Interface_RemoveIndex),
      Slot(&IJSON::Interface_RemoveKey),
      Slot(&IJSON::Interface_AsBool),
      Slot(&IJSON::Interface_AsDouble),
      Slot(&IJSON::Interface_AsInt),
      Slot(&IJSON::Interface_AsUInt),
      Slot(&IJSON::Interface_AsInt64),
      Slot(&IJSON::Interface_AsUInt64),
      Slot(&IJSON::Interface_AsString),
      Slot(&IJSON::Interface_IsNull),
      Slot(&IJSON::Interface_IsBool),
      Slot(&IJSON::Interface_IsNumber),
      Slot(&IJSON::Interface_IsDouble),
      Slot(&IJSON::Interface_IsInt),
      Slot(&IJSON::Interface_IsUInt),
      Slot(&IJSON::Interface_IsInt64),
      Slot(&IJSON::Interface_IsUInt64),
      Slot(&IJSON::Interface_IsString),
      Slot(&IJSON::Interface_IsArray),
      Slot(&IJSON::Interface_IsObject),
      Slot(&IJSON::Interface_SetBool),
      Slot(&IJSON::Interface_SetDouble),
      Slot(&IJSON::Interface_SetInt),
      Slot(&IJSON::Interface_SetUInt),
      Slot(&IJSON::Interface_SetInt64),
      Slot(&IJSON::Interface_SetUInt64),
      Slot(&IJSON::Interface_SetString),
      Slot(&IJSON::Interface_SetJSON),
      Slot(&IJSON::Interface_SetNull),
      Slot(&IJSON::Interface_ReplaceIndex),
      Slot(static_cast<unsigned char (IJSON::*)(IJSON::ForEachContextCallback, void*,
                                                Zarnel::IContext*) const>(
          &IJSON::Interface_ForEach)),
      Slot(static_cast<unsigned char (IJSON::*)(IJSON::ForEachCallback, void*) const>(
          &IJSON::Interface_ForEach)),
      Slot(static_cast<unsigned char (IJSON::*)(IJSON::ForEachBufferCallback, void*, char*,
                                                unsigned int) const>(&IJSON::Interface_ForEach)),
      Slot(&IJSON::Interface_Clone),
      Slot(&IJSON::Interface_SerializedSize),
      Slot(&IJSON::Interface_Deserialize),
      Slot(&IJSON::Interface_Serialize),
      Slot(&IJSON::Interface_GetErrorStatus),
      Slot(&IJSON::Interface_GetErrorMessage),
  };
  long expected = 3;
  for (long slot : slots) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(slot, expected);
    ++expected;
  }
  EXPECT_EQ(expected, 3 + 63);
}

}  // namespace
