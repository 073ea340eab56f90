// Releasing a tree: every value goes exactly once, in the levels the release recurses into and
// in the deeper ones it loops over, and a value shared with the outside stays with its subtree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_thread.h"

namespace {

// Destructions of containers and of scalars.
size_t gContainersDestroyed = 0;
size_t gScalarsDestroyed = 0;

template <class T>
class Counted : public T {
 public:
  using T::T;
  ~Counted() override {
    const auto type = this->Type();
    const bool container = type == JsonValue::kTypeObject || type == JsonValue::kTypeArray ||
                           type == JsonValue::kTypeCompiledObject;
    ++(container ? gContainersDestroyed : gScalarsDestroyed);
  }
};

// Per level of the chain: the link container and a small container beside the link, each
// with scalars.
constexpr size_t kContainersPerLevel = 2;
constexpr size_t kScalarsPerLevel = 3;

JsonValue* NewScalar(size_t n) {
  bool ok = true;
  switch (n % 6) {
    case 0:
      return new Counted<JsonString>(std::string(40, 's'), nullptr, &ok);
    case 1:
      return new Counted<JsonInteger>(static_cast<long long>(n));
    case 2:
      return new Counted<JsonReal>(std::string("2.5"), 2);
    case 3:
      return new Counted<JsonTrue>();
    case 4:
      return new Counted<JsonFalse>();
    default:
      return new Counted<JsonNull>();
  }
}

// Puts v (adopted) into the slot of container named key (array: appended; compiled object:
// the key's slot).
void Put(JsonValue* container, const char* key, JsonValue* v) {
  switch (container->Type()) {
    case JsonValue::kTypeArray:
      static_cast<JsonArray*>(container)->AddValueInternal(v);
      break;
    case JsonValue::kTypeObject:
      static_cast<JsonObject*>(container)->InsertValueInternal(key, v, true);
      break;
    default: {
      auto* object = static_cast<JsonCompiledObject*>(container);
      object->InsertValueInternal(object->Context()->GetIndexForKey(key), v);
      break;
    }
  }
}

// levels containers, each but the last holding the next in its second slot; the kinds take
// turns. Every level holds a scalar, the link, a one-scalar array and another scalar, so the
// link is never the first or the last slot. links receives the container of every level.
JsonAutoRefPtr<JsonValue> Chain(size_t levels, const JsonCompiledObjectContext& schema,
                                std::vector<JsonValue*>& links) {
  links.clear();
  for (size_t level = 0; level < levels; ++level) {
    JsonValue* c;
    switch (level % 3) {
      case 0:
        c = new Counted<JsonArray>();
        break;
      case 1:
        c = new Counted<JsonObject>(true);
        break;
      default:
        c = new Counted<JsonCompiledObject>(&schema);
        break;
    }
    links.push_back(c);
  }
  for (size_t level = 0; level < levels; ++level) {
    JsonValue* c = links[level];
    Put(c, "a", NewScalar(level));
    if (level + 1 < levels) Put(c, "next", links[level + 1]);
    JsonValue* beside = new Counted<JsonArray>();
    Put(beside, "", NewScalar(level + 1));
    Put(c, "beside", beside);
    Put(c, "b", NewScalar(level + 2));
  }
  return JsonAutoRefPtr<JsonValue>(links[0]);
}

void ExpectDestroyedLevels(size_t levels) {
  EXPECT_EQ(gContainersDestroyed, kContainersPerLevel * levels);
  EXPECT_EQ(gScalarsDestroyed, kScalarsPerLevel * levels);
}

TEST(JsonRelease, EveryValueGoesOnceAboveAndBelowTheRecursionAndSharedSubtreesStay) {
  json_test::OnHostStack([] {
    JsonCompiledObjectContext schema;
    for (const char* key : {"a", "next", "beside", "b"}) schema.AddKey(key, 0, nullptr);
    // Deep enough that a release recursing all the way down exhausts the stack; the two
    // shared levels lie in the recursion's reach and far below it.
    constexpr size_t kLevels = 100000;
    const size_t kShallow = 10;
    const size_t kDeep = kLevels / 2;
    struct Case {
      const char* name;
      bool share;
    };
    for (const Case& c : {Case{"alone", false}, Case{"sharing two levels", true}}) {
      SCOPED_TRACE(c.name);
      std::vector<JsonValue*> links;
      JsonAutoRefPtr<JsonValue> root = Chain(kLevels, schema, links);
      JsonAutoRefPtr<JsonValue> shallow;
      JsonAutoRefPtr<JsonValue> deep;
      if (c.share) {
        links[kShallow]->AddRef();
        shallow.reset(links[kShallow]);
        links[kDeep]->AddRef();
        deep.reset(links[kDeep]);
      }
      gContainersDestroyed = 0;
      gScalarsDestroyed = 0;
      root.reset();
      if (!c.share) {
        ExpectDestroyedLevels(kLevels);
        continue;
      }
      ExpectDestroyedLevels(kShallow);
      EXPECT_EQ(shallow->UseCount(), 1);
      shallow.reset();
      ExpectDestroyedLevels(kDeep);
      EXPECT_EQ(deep->UseCount(), 1);
      deep.reset();
      ExpectDestroyedLevels(kLevels);
    }
  });
}

}  // namespace
