// Node paths: member names, indices, the leading "/", and the step that fails.
#include <string>

#include "JSONWrapper.h"
#include "gtest/gtest.h"
#include "json_compiled_object.h"
#include "json_wrapper_test_util.h"

namespace wrapper_test {
namespace {

TEST(JSONWrapperPath, StepsThroughMembersAndIndices) {
  const struct {
    const char* path;
    const char* found;  // null: nothing found
    Outcome outcome;
  } rows[] = {
      {"", "{\"a\":[10,20,{\"b\":true}],\"\":{\"x\":1}}", Ok()},
      {"/", "{\"a\":[10,20,{\"b\":true}],\"\":{\"x\":1}}", Ok()},
      {"a/1", "20", Ok()},
      {"/a/1", "20", Ok()},
      {"a/", "[10,20,{\"b\":true}]", Ok()},
      {"a//1", "20", Ok()},  // an empty token is skipped inside an array
      {"a/1abc", "20", Ok()},
      {"a/2/b", "true", Ok()},
      {"a/4294967296", "10", Ok()},  // judged by its low 32 bits
      {"//x", "1", Ok()},            // only one "/" is dropped: the member named ""
      {"a/3", nullptr, Warning("Couldn't find JSON node, array index out of bounds")},
      {"a/2147483648", nullptr, Warning("Couldn't find JSON node, array index out of bounds")},
      {"a/-1", nullptr, Warning("Couldn't find JSON node, array index is not a number")},
      {"a/x", nullptr, Warning("Couldn't find JSON node, array index is not a number")},
      {"a/1/b", nullptr, Warning("Couldn't find JSON node, JSON subnode not found")},
      {"b", nullptr, Error("Error while fetching subnode")},
      {"a/2/c/d", nullptr, Error("Error while fetching subnode")},
  };
  DocPtr doc = Doc("{\"a\":[10,20,{\"b\":true}],\"\":{\"x\":1}}");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    Dirty(*doc);
    JsonPtr node = Adopt(doc->Interface_FindNodePath(row.path));
    EXPECT_EQ(StatusOf(*doc), row.outcome);
    if (row.found == nullptr) {
      EXPECT_FALSE(node);
    } else {
      ASSERT_TRUE(node);
      EXPECT_EQ(Text(node), row.found);
      EXPECT_EQ(StatusOf(*node), Ok());
    }
  }
  JsonPtr root = Adopt(doc->Interface_FindNodePath(nullptr));  // a null path names the root
  EXPECT_EQ(Text(root), Text(doc));
}

TEST(JSONWrapperPath, NodeFoundIsShared) {
  DocPtr doc = Doc("{\"items\":[{\"name\":\"a\"}]}");
  JsonPtr item = Adopt(doc->Interface_FindNodePath("items/0"));
  ASSERT_TRUE(item);
  item->Interface_SetString("name", "b");
  EXPECT_EQ(Text(doc), "{\"items\":[{\"name\":\"b\"}]}");
}

TEST(JSONWrapperPath, ScalarsAndEmptyRootsEndTheWalk) {
  DocPtr scalar = Doc("5");
  EXPECT_FALSE(Adopt(scalar->Interface_FindNodePath("a")));
  EXPECT_EQ(StatusOf(*scalar), Warning("Couldn't find JSON node, JSON subnode not found"));

  // Paths do not descend into compiled objects.
  JsonCompiledObjectContext schema;
  const size_t id = schema.AddKey("id", JsonCompiledObjectContext::kNumber, nullptr);
  JsonAutoRefPtr<JsonValue> record(new JsonCompiledObject(&schema));
  static_cast<JsonCompiledObject&>(*record).InsertInteger(id, 7LL);
  DocPtr compiled(new JSONWrapper(record));
  EXPECT_FALSE(Adopt(compiled->Interface_FindNodePath("id")));
  EXPECT_EQ(StatusOf(*compiled), Warning("Couldn't find JSON node, JSON subnode not found"));

  DocPtr empty = EmptyRootDoc();
  EXPECT_FALSE(Adopt(empty->Interface_FindNodePath("")));
  EXPECT_EQ(StatusOf(*empty), Ok());
  EXPECT_FALSE(Adopt(empty->Interface_FindNodePath("a")));
  EXPECT_EQ(StatusOf(*empty), Warning("Couldn't find JSON node, JSON subnode not found"));
}

}  // namespace
}  // namespace wrapper_test
