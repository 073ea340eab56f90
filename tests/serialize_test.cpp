// The host serialises timestamps that the built module made, and makes new ones from text.
#include "serialize.h"

#include <sstream>
#include <string>
#include <vector>

#include "module_host.h"
#include "script.h"
#include "script_run.h"

namespace horalune_test {
namespace {

using Zarnel::AutoRefPtr;

TEST(Serialize, HostWritesAndReadsTheTimestampsJsonForm) {
  ContextPtr context = ModuleHost().NewContext();
  VariantPtr t = MakeTimestamp(*context, 5);
  ASSERT_TRUE(t && t->Object());

  // The document comes from the module's own adapter inside libHoralune.so.
  AutoRefPtr<Zarnel::IJSON> form(t->Object()->Interface_Serialize(context.get()));
  ASSERT_TRUE(form);
  uint64_t seconds = 0, milliseconds = 0;
  EXPECT_TRUE(form->GetUInt64("tsInS", seconds));
  EXPECT_TRUE(form->GetUInt64("tsInMS", milliseconds));
  EXPECT_EQ(seconds, 5u);
  EXPECT_EQ(milliseconds, 5000u);
  EXPECT_EQ(form->Size(), 2u);

  // Compact text; the order of the two members is not fixed.
  const std::string text = zhost::SerializeObject(context.get(), t->Object());
  EXPECT_EQ(text.size(), std::string("{\"tsInS\":5,\"tsInMS\":5000}").size()) << text;
  EXPECT_NE(text.find("\"tsInS\":5"), std::string::npos) << text;
  EXPECT_NE(text.find("\"tsInMS\":5000"), std::string::npos) << text;
  VariantPtr copy = zhost::DeserializeObject(ModuleHost(), *context, "Horalune.Timestamp", text);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(Call(*context, "Horalune.Equals", {t, copy}).value->GetBoolean());

  // The host's own document read by the module's timestamp.
  VariantPtr back = zhost::DeserializeObject(ModuleHost(), *context, "Horalune.Timestamp",
                                             "{\"tsInS\":7,\"tsInMS\":7000}");
  ASSERT_TRUE(back);
  EXPECT_EQ(Text(Call(*context, "ToString", {back})), "7");
  EXPECT_EQ(Text(Call(*context, "ToStringInMs", {back})), "7000");
  EXPECT_FALSE(
      zhost::DeserializeObject(ModuleHost(), *context, "Horalune.Timestamp", "{\"tsInS\":7}"));
  EXPECT_TRUE(context->Errors().empty());
}

// What zarnel-run prints for a script: standard output, then the error lines.
struct Printed {
  std::string out;
  std::string err;
  bool ok;
};

Printed RunScript(const std::string& text) {
  ContextPtr context = ModuleHost().NewContext();
  std::ostringstream out, err;
  zhost::ScriptRunner runner(ModuleHost(), *context, out, err);
  std::vector<zhost::Statement> program;
  std::string error;
  EXPECT_TRUE(zhost::ParseScript(text, &program, &error) && runner.Check(program, &error)) << error;
  const bool ok = runner.Run(program);
  return Printed{out.str(), err.str(), ok};
}

TEST(Serialize, ScriptBuiltinsPrintAndReadTheJsonForm) {
  Printed serialized = RunScript("t = Horalune.CreateFromSeconds(5)\nhost.serialize(t)\n");
  EXPECT_TRUE(serialized.ok) << serialized.err;
  EXPECT_NE(serialized.out.find("\"tsInS\":5"), std::string::npos) << serialized.out;
  EXPECT_NE(serialized.out.find("\"tsInMS\":5000"), std::string::npos) << serialized.out;

  Printed read = RunScript(
      "d = host.deserialize(\"Horalune.Timestamp\", \"{\\\"tsInS\\\":7,\\\"tsInMS\\\":7000}\")\n"
      "ToString(d)\n");
  EXPECT_TRUE(read.ok) << read.err;
  EXPECT_EQ(read.out, "7\n");

  // Malformed text: an error line, an unset value, and the other values as they were.
  Printed malformed = RunScript(
      "t = Horalune.CreateFromSeconds(5)\n"
      "d = host.deserialize(\"Horalune.Timestamp\", \"{\\\"tsInS\\\":\")\n"
      "d\nToString(t)\n");
  EXPECT_FALSE(malformed.ok);
  EXPECT_EQ(malformed.out, "<unset>\n5\n");
  EXPECT_EQ(malformed.err, "2: host.deserialize: no Horalune.Timestamp from the text\n");
}

}  // namespace
}  // namespace horalune_test
