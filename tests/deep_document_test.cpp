// A host builds a document a million levels deep through Zarnel::IJSON alone, on a call
// thread with a 1 MiB stack, from a document the built module made: writing, cloning and
// releasing it must neither crash nor hang.
#include <string>

#include "json_test_thread.h"
#include "module_host.h"

namespace horalune_test {
namespace {

using Zarnel::AutoRefPtr;
using Zarnel::IJSON;

// The module's document for a timestamp, turned into the given text.
AutoRefPtr<IJSON> ModuleDocument(zhost::Context& context, const char* text) {
  VariantPtr t = MakeTimestamp(context, 5);
  EXPECT_TRUE(t && t->Object());
  AutoRefPtr<IJSON> doc(t->Object()->Interface_Serialize(&context));
  EXPECT_TRUE(doc);
  EXPECT_EQ(doc->Interface_Parse(text), 1);
  return doc;
}

std::string Message(const IJSON& doc) {
  char buffer[128] = {};
  doc.Interface_GetErrorMessage(buffer, sizeof buffer, nullptr);
  return buffer;
}

TEST(DeepDocument, AMillionLevelsAreWrittenClonedAndReleasedOnAHostStack) {
  ContextPtr context = ModuleHost().NewContext();
  json_test::OnHostStack([&] {
    AutoRefPtr<IJSON> root = ModuleDocument(*context, "[]");
    AutoRefPtr<IJSON> empty = ModuleDocument(*context, "[]");
    AutoRefPtr<IJSON> current = root;
    for (int i = 1; i < 1000000; ++i) {
      ASSERT_EQ(current->Interface_PushBackJSON(empty.get()), 1);
      current = AutoRefPtr<IJSON>(current->Interface_At(0));
      ASSERT_TRUE(current);
    }
    current.reset();

    for (const char* indent : {"", "  "}) {
      SCOPED_TRACE(indent);
      EXPECT_EQ(root->Interface_ToString(indent, nullptr, 0), 0u);
      EXPECT_EQ(root->Interface_GetErrorStatus(), IJSON::kStatusError);
      EXPECT_EQ(Message(*root), "maximum nesting depth exceeded");
    }
    EXPECT_FALSE(AutoRefPtr<IJSON>(root->Interface_Clone()));
    EXPECT_EQ(root->Interface_GetErrorStatus(), IJSON::kStatusError);
    EXPECT_EQ(Message(*root), "maximum nesting depth exceeded");
    EXPECT_EQ(root->Interface_Size(), 1u);  // the document itself is intact
    root.reset();
  });
  EXPECT_TRUE(context->Errors().empty());
}

}  // namespace
}  // namespace horalune_test
