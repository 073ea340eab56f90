// The description exports, the definition text and the export set of the built module,
// read straight from the shared library as a host reads them.
#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "declarations.h"
#include "gtest/gtest.h"
#include "host.h"

namespace {

using horalune_test::Declarations;

class ModuleLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sHandle = dlopen(zhost::ModuleBesideExecutable().c_str(), RTLD_NOW);
  }
  static void TearDownTestSuite() {
    if (sHandle != nullptr) dlclose(sHandle);
  }
  void SetUp() override { ASSERT_NE(sHandle, nullptr) << dlerror(); }

  static const char* Describe(const char* name) {
    auto fn = reinterpret_cast<const char* (*)()>(dlsym(sHandle, name));
    return fn == nullptr ? nullptr : fn();
  }
  static const char* Definition() {
    auto fn = reinterpret_cast<const char* (*)(void*)>(dlsym(sHandle, "GetModuleDefinition"));
    return fn == nullptr ? nullptr : fn(nullptr);
  }

  static void* sHandle;
};

void* ModuleLibrary::sHandle = nullptr;

TEST_F(ModuleLibrary, DescriptionExports) {
  const struct {
    const char* name;
    const char* value;
  } rows[] = {
      {"GetModuleVersion", "1.6.0.0"},
      {"GetSupportedPlatforms", "linux,mac,windows"},
      {"GetState", "stable"},
      {"GetDownwardsCompatibility", "1.2.0"},
      {"GetSDKDependency", "[1.20.13.0-]"},
      {"GetModuleZarnelVersion", "1.20.16.0-19"},
      {"GetZarnelSDKVersion", "1.20.16.0"},
      {"GetModuleDependencies", ""},
      {"GetModuleDependenciesOptional", ""},
      {"GetModuleDependenciesLoadBefore", ""},
      {"GetAlternativeFunctionDependencies", ""},
      {"GetAlternativeProcedureDependencies", ""},
      {"GetOptionalFunctionDependencies", ""},
      {"GetOptionalProcedureDependencies", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const char* value = Describe(row.name);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, row.value);
  }
}

TEST_F(ModuleLibrary, DefinitionTextMatchesTheDeclarationTable) {
  std::string expected = " TYPE Horalune.Timestamp : zarnel_module_CreateTimestamp : NOTTHREADSAFE";
  for (const auto& d : Declarations()) expected += horalune_test::DeclarationText(d);
  ASSERT_EQ(Declarations().size(), 65u);

  const char* first = Definition();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first), expected);
  EXPECT_EQ(std::string(first).size(), 5758u);
  EXPECT_EQ(std::string(first).find(",)"), std::string::npos);
  // Normalised once: every call returns the same pointer and text.
  EXPECT_EQ(Definition(), first);
}

TEST_F(ModuleLibrary, ExportsExactlyTheDeclaredSymbols) {
  std::set<std::string> expected = {
      "GetModuleVersion",
      "GetSupportedPlatforms",
      "GetState",
      "GetDownwardsCompatibility",
      "GetSDKDependency",
      "GetModuleZarnelVersion",
      "GetZarnelSDKVersion",
      "GetModuleDependencies",
      "GetModuleDependenciesOptional",
      "GetModuleDependenciesLoadBefore",
      "GetAlternativeFunctionDependencies",
      "GetAlternativeProcedureDependencies",
      "GetOptionalFunctionDependencies",
      "GetOptionalProcedureDependencies",
      "GetModuleDefinition",
      "zarnel_module_CreateTimestamp",
  };
  for (const auto& d : Declarations()) expected.insert(std::string("zarnel_module_") + d.entry);
  ASSERT_EQ(expected.size(), 81u);

  const std::string command = "nm -D --defined-only " + zhost::ModuleBesideExecutable();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::set<std::string> actual;
  char line[1024];
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    char address[64], kind[8], name[900];
    if (sscanf(line, "%63s %7s %899s", address, kind, name) == 3) actual.insert(name);
  }
  EXPECT_EQ(actual, expected);
}

}  // namespace
