// The host walks a document that the built module hands out, through Zarnel::IJSON alone,
// with callbacks that replace the walked document's root at the first item: every walk
// finishes over the items it started with, and the document holds the new root after it.
#include <string>
#include <vector>

#include "module_host.h"

namespace horalune_test {
namespace {

using Zarnel::AutoRefPtr;
using Zarnel::IJSON;

// The compact text of a document, read with the caller-buffer protocol.
std::string TextOf(const IJSON& json) {
  std::vector<char> buffer(json.Interface_ToString("", nullptr, 0));
  json.Interface_ToString("", buffer.data(), buffer.size());
  return buffer.data();
}

// The walked document, how its root is replaced at the first item, and "key=value " per item.
struct Walk {
  IJSON* document;
  void (*replace)(IJSON& document);
  std::string seen;
};

unsigned char See(const char* key, const IJSON* value, void* user) {
  auto* walk = static_cast<Walk*>(user);
  if (walk->seen.empty()) walk->replace(*walk->document);
  walk->seen += std::string(key) + "=" + TextOf(*value) + " ";
  return 1;
}
unsigned char SeeWithContext(const char* key, const IJSON* value, void* user, Zarnel::IContext*) {
  return See(key, value, user);
}
unsigned char SeeWithBuffer(const char* key, const IJSON* value, void* user, char*, unsigned int) {
  return See(key, value, user);
}

TEST(DocumentWalk, CallbacksThatReplaceTheRootDoNotEndTheWalk) {
  const struct {
    const char* name;
    unsigned char (*walk)(IJSON& document, Walk* walk, Zarnel::IContext* context);
  } forms[] = {
      {"plain", [](IJSON& d, Walk* w, Zarnel::IContext*) { return d.Interface_ForEach(&See, w); }},
      {"context", [](IJSON& d, Walk* w,
                     Zarnel::IContext* c) { return d.Interface_ForEach(&SeeWithContext, w, c); }},
      {"buffer",
       [](IJSON& d, Walk* w, Zarnel::IContext*) {
         char errors[256] = "";
         return d.Interface_ForEach(&SeeWithBuffer, w, errors, sizeof errors);
       }},
  };
  const struct {
    const char* name;
    void (*replace)(IJSON& document);
  } replacements[] = {
      {"Interface_Parse", [](IJSON& d) { EXPECT_EQ(d.Interface_Parse("[9]"), 1); }},
      {"Interface_Deserialize",
       [](IJSON& d) {
         const std::string bytes = std::string("\x03\0\0\0\0\0\0\0", 8) + "[9]";
         EXPECT_EQ(d.Interface_Deserialize(bytes.data(), bytes.size()), bytes.size());
       }},
  };
  const struct {
    const char* text;
    const char* seen;
  } roots[] = {
      {"[1,2,3]", "0=1 1=2 2=3 "},
      {"{\"a\":1,\"b\":2,\"c\":3}", "a=1 b=2 c=3 "},
  };

  ContextPtr context = ModuleHost().NewContext();
  VariantPtr timestamp = MakeTimestamp(*context, 5);
  ASSERT_TRUE(timestamp && timestamp->Object());
  for (const auto& form : forms) {
    for (const auto& replacement : replacements) {
      for (const auto& root : roots) {
        SCOPED_TRACE(std::string(form.name) + " walk, " + replacement.name + ", " + root.text);
        // A document from the module, as the host gets one: the timestamp's serialised form.
        AutoRefPtr<IJSON> document(timestamp->Object()->Interface_Serialize(context.get()));
        ASSERT_TRUE(document);
        ASSERT_EQ(document->Interface_Parse(root.text), 1);
        Walk walk{document.get(), replacement.replace, ""};
        EXPECT_EQ(form.walk(*document, &walk, context.get()), 1);
        EXPECT_EQ(walk.seen, root.seen);
        EXPECT_EQ(TextOf(*document), "[9]");
      }
    }
  }
  EXPECT_TRUE(context->Errors().empty());
}

}  // namespace
}  // namespace horalune_test
