// Trees of any depth: releasing them on a small stack, and the bound of the recursive walks.
#include "json_nesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Zjson.h"
#include "json_test_thread.h"

namespace {

using json_internal::NestingTooDeep;
using json_test::OnHostStack;

constexpr size_t kMillion = 1000000;

// Counts by type code, of values made or destroyed.
struct Tally {
  size_t count[JsonValue::kTypeNull + 1] = {};

  void Add(const Tally& other) {
    for (size_t t = 0; t <= JsonValue::kTypeNull; ++t) count[t] += other.count[t];
  }
  bool operator==(const Tally& other) const {
    return std::equal(std::begin(count), std::end(count), std::begin(other.count));
  }
};
void PrintTo(const Tally& tally, std::ostream* os) {
  for (size_t t = 0; t <= JsonValue::kTypeNull; ++t) {
    *os << (t ? ", " : "") << JsonValue::fTypeStrings[t] << " " << tally.count[t];
  }
}

// Values of every kind that count their destructions, so that a test sees a release reach
// every value of a tree: containers, texts and the other scalars alike.
Tally gDestroyed;

template <class Base>
class Counted : public Base {
 public:
  using Base::Base;
  ~Counted() override { ++gDestroyed.count[this->Type()]; }
};

// The keys of the containers of MixedChain, also the slots of its compiled objects: the link
// down is neither the first nor the last.
constexpr const char* kChainKeys[] = {"first", "next", "beside", "last"};
enum ChainSlot : size_t { kFirst, kNext, kBeside, kLast };

// Adds v (adopted) to container at position slot of kChainKeys: an array element (in order),
// an object member or a compiled slot.
void Put(JsonValue* container, JsonValue* v, size_t slot) {
  switch (container->Type()) {
    case JsonValue::kTypeArray:
      static_cast<JsonArray*>(container)->AddValueInternal(v);
      break;
    case JsonValue::kTypeObject:
      static_cast<JsonObject*>(container)->InsertValueInternal(kChainKeys[slot], v, true);
      break;
    default:
      static_cast<JsonCompiledObject*>(container)->InsertValueInternal(slot, v);
      break;
  }
}

// A counted scalar, the kinds taking turns by n; a text is long enough to own a heap buffer.
JsonValue* Scalar(size_t n) {
  switch (n % 6) {
    case 0:
      return new Counted<JsonString>(std::string(100, 's'));
    case 1:
      return new Counted<JsonInteger>(static_cast<long long>(n));
    case 2:
      return new Counted<JsonReal>(0.5, 0);
    case 3:
      return new Counted<JsonTrue>;
    case 4:
      return new Counted<JsonFalse>;
    default:
      return new Counted<JsonNull>;
  }
}

// n counted containers, the kinds taking turns (array, object, compiled object on a schema
// with kChainKeys), each holding a scalar, the next container, an array holding a scalar and
// another scalar, in this order (the innermost holds no next container). Each entry k of made
// (when given) gets the values made at levels [0, k).
JsonAutoRefPtr<JsonValue> MixedChain(size_t n, const JsonCompiledObjectContext& schema,
                                     std::map<size_t, Tally>* made) {
  auto make = [&](size_t level) -> JsonValue* {
    switch (level % 3) {
      case 0:
        return new Counted<JsonArray>;
      case 1:
        return new Counted<JsonObject>(true);
      default:
        return new Counted<JsonCompiledObject>(&schema);
    }
  };
  JsonAutoRefPtr<JsonValue> root(make(0));
  JsonValue* current = root.get();
  for (size_t level = 0; level < n; ++level) {
    JsonValue* next = level + 1 < n ? make(level + 1) : nullptr;
    JsonValue* first = Scalar(3 * level);
    JsonValue* besideScalar = Scalar(3 * level + 1);
    JsonValue* last = Scalar(3 * level + 2);
    JsonValue* beside = new Counted<JsonArray>;
    if (made) {
      for (auto& [below, tally] : *made) {
        if (level >= below) continue;
        for (const JsonValue* v : {current, first, beside, besideScalar, last}) {
          ++tally.count[v->Type()];
        }
      }
    }
    Put(beside, besideScalar, kFirst);
    Put(current, first, kFirst);
    if (next) Put(current, next, kNext);
    Put(current, beside, kBeside);
    Put(current, last, kLast);
    current = next;
  }
  return root;
}

// The schema of MixedChain's compiled objects.
struct ChainSchema : JsonCompiledObjectContext {
  ChainSchema() {
    for (const char* key : kChainKeys) AddKey(key, 0, nullptr);
  }
};

// innermost inside n - 1 further arrays.
JsonAutoRefPtr<JsonValue> Nest(size_t n, JsonAutoRefPtr<JsonValue> innermost) {
  for (size_t i = 1; i < n; ++i) {
    JsonAutoRefPtr<JsonValue> outer(new JsonArray);
    static_cast<JsonArray&>(*outer).AddValue(std::move(innermost));
    innermost = std::move(outer);
  }
  return innermost;
}

struct Walk {
  const char* name;
  std::function<void(const JsonValue& v, const JsonValue& twin)> run;
};

// The recursive walks; each throws NestingTooDeep on a tree nested too deep.
const std::vector<Walk>& Walks() {
  static const std::vector<Walk> walks = {
      {"compact text",
       [](const JsonValue& v, const JsonValue&) {
         std::string out;
         v.WriteToString(out);
       }},
      {"indented text",
       [](const JsonValue& v, const JsonValue&) {
         std::string out;
         v.WriteToStringPretty(out, "\t", "\n");
       }},
      {"GetAsString", [](const JsonValue& v, const JsonValue&) { v.GetAsString(); }},
      {"MessagePack",
       [](const JsonValue& v, const JsonValue&) {
         std::string out = "left over";
         try {
           v.WriteToMsgPack(out);
         } catch (const NestingTooDeep&) {
           EXPECT_EQ(out, "");
           throw;
         }
       }},
      {"deep copy", [](const JsonValue& v, const JsonValue&) { JsonValue::Copy(v); }},
      {"equality", [](const JsonValue& v, const JsonValue& twin) { (void)(v == twin); }},
  };
  return walks;
}

void ExpectEveryWalkRefuses(const JsonValue& v, const JsonValue& twin) {
  for (const Walk& walk : Walks()) {
    SCOPED_TRACE(walk.name);
    try {
      walk.run(v, twin);
      ADD_FAILURE() << "no NestingTooDeep";
    } catch (const NestingTooDeep& e) {
      EXPECT_STREQ(e.what(), "maximum nesting depth exceeded");
    }
  }
}

TEST(JsonNesting, AMillionLevelsAreRefusedByTheWalksAndReleasedOnASmallStack) {
  OnHostStack([] {
    const ChainSchema schema;
    // Two nodes shared with the outside, one near the top and one far below it, stay when the
    // chain goes, and keep their own subtrees.
    constexpr size_t kNearLevel = 10;
    constexpr size_t kFarLevel = 300000;
    std::map<size_t, Tally> made = {{kNearLevel, {}}, {kFarLevel, {}}, {kMillion, {}}};
    JsonAutoRefPtr<JsonValue> chain = MixedChain(kMillion, schema, &made);
    JsonAutoRefPtr<JsonValue> twin = MixedChain(kMillion, schema, nullptr);
    ExpectEveryWalkRefuses(*chain, *twin);

    JsonAutoRefPtr<JsonValue> near;
    JsonAutoRefPtr<JsonValue> far;
    JsonValue* level = chain.get();
    for (size_t i = 0; i < kFarLevel; ++i) {
      if (i == kNearLevel) {
        level->AddRef();
        near.reset(level);
      }
      level = level->GetSubNode(level->Type() == JsonValue::kTypeArray ? "1" : "next");
    }
    level->AddRef();
    far.reset(level);

    gDestroyed = Tally();
    chain.reset();
    EXPECT_EQ(gDestroyed, made[kNearLevel]);
    EXPECT_EQ(near->UseCount(), 1);
    near.reset();
    EXPECT_EQ(gDestroyed, made[kFarLevel]);
    EXPECT_EQ(far->UseCount(), 1);
    far.reset();
    EXPECT_EQ(gDestroyed, made[kMillion]);
    twin.reset();  // alone
    Tally both = made[kMillion];
    both.Add(made[kMillion]);
    EXPECT_EQ(gDestroyed, both);
  });
}

// Releasing a shallow chain: every value goes, whichever kind of container the chain ends in.
TEST(JsonNesting, ReleaseDestroysEveryValueOfAShallowChain) {
  const ChainSchema schema;
  for (size_t levels = 1; levels <= 7; ++levels) {
    SCOPED_TRACE(levels);
    std::map<size_t, Tally> made = {{levels, {}}};
    JsonAutoRefPtr<JsonValue> chain = MixedChain(levels, schema, &made);
    gDestroyed = Tally();
    chain.reset();
    EXPECT_EQ(gDestroyed, made[levels]);
  }
}

// The readers accept 512 nested containers and refuse 513; the walks go through exactly the
// trees the readers accept, whatever the innermost container holds.
TEST(JsonNesting, TheWalksGoThroughWhatTheReaderAcceptsAndRefuseOneLevelMore) {
  const char* const kInnermost[] = {"[]", "{}", "[1]", "{\"a\":null}", "[\"x\",[]]"};
  for (const char* innermost : kInnermost) {
    SCOPED_TRACE(innermost);
    // 512 containers in all: the innermost text holds one, or two for the last.
    const size_t inner = std::string(innermost) == "[\"x\",[]]" ? 2 : 1;
    const size_t outer = ParserContext::kMaxNestingDepth - inner;
    const std::string text = std::string(outer, '[') + innermost + std::string(outer, ']');
    JsonAutoRefPtr<JsonValue> v = JsonValue::ReadFromString(text, nullptr, nullptr);
    ASSERT_TRUE(v);

    std::string out;
    v->WriteToString(out);
    EXPECT_EQ(out, text);
    EXPECT_EQ(v->GetAsString(), text);
    v->WriteToStringPretty(out, " ", "\n");
    JsonAutoRefPtr<JsonValue> back = JsonValue::ReadFromString(out, nullptr, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == *v);
    ASSERT_TRUE(v->WriteToMsgPack(out));
    back = JsonValue::ReadFromMsgPack(out, nullptr, nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == *v);
    EXPECT_TRUE(*JsonValue::Copy(*v) == *v);

    ParserContext ctx;
    EXPECT_FALSE(JsonValue::ReadFromString("[" + text + "]", &ctx, nullptr));
    EXPECT_EQ(ctx.fError, "maximum nesting depth exceeded");
    JsonAutoRefPtr<JsonValue> tooDeep = Nest(2, v);
    JsonAutoRefPtr<JsonValue> twin = Nest(2, JsonValue::Copy(*v));
    ExpectEveryWalkRefuses(*tooDeep, *twin);
  }
}

// A compiled object counts as one of the nested containers, with a schema or without one
// (which writes "{}" at once): as the 512th it is written, encoded, copied and compared, as
// the 513th every walk refuses.
TEST(JsonNesting, ACompiledObjectCountsAsANestedContainer) {
  JsonCompiledObjectContext schema;
  schema.AddKey("a", 0, nullptr);
  const JsonCompiledObjectContext* const contexts[] = {&schema, nullptr};
  for (const JsonCompiledObjectContext* context : contexts) {
    SCOPED_TRACE(context ? "with a schema" : "without a schema");
    auto nested = [context](size_t containers) {
      auto* record = new JsonCompiledObject(context);
      if (context) record->InsertInteger(0, 1LL);
      return Nest(containers, JsonAutoRefPtr<JsonValue>(record));
    };
    const size_t arrays = ParserContext::kMaxNestingDepth - 1;
    const std::string text =
        std::string(arrays, '[') + (context ? "{\"a\":1}" : "{}") + std::string(arrays, ']');
    JsonAutoRefPtr<JsonValue> fits = nested(ParserContext::kMaxNestingDepth);
    std::string out;
    fits->WriteToString(out);
    EXPECT_EQ(out, text);
    EXPECT_EQ(fits->GetAsString(), text);
    fits->WriteToStringPretty(out, "", "");
    EXPECT_EQ(out, text);
    EXPECT_TRUE(fits->WriteToMsgPack(out));
    EXPECT_TRUE(*JsonValue::Copy(*fits) == *fits);
    ExpectEveryWalkRefuses(*nested(ParserContext::kMaxNestingDepth + 1),
                           *nested(ParserContext::kMaxNestingDepth + 1));
  }
}

// A record counts as one of the nested containers wherever it stands, not only last: an object
// or a compiled object holding an empty array, just above that array or halfway down a chain
// of 512 containers, is written, encoded, copied and compared, and one array more above it
// makes every walk refuse. (A compiled object without a schema has no slot to hold anything,
// so it can only end a chain, as above.)
TEST(JsonNesting, ARecordInsideAChainCountsAsANestedContainer) {
  JsonCompiledObjectContext schema;
  schema.AddKey("a", 0, nullptr);
  struct Record {
    const char* name;
    std::function<JsonValue*(JsonAutoRefPtr<JsonValue> inside)> make;
    const char* prettyKey;  // the record's opening and key in the indented form, no indent
  };
  const Record records[] = {
      {"object",
       [](JsonAutoRefPtr<JsonValue> inside) {
         auto* object = new JsonObject;
         object->InsertValue("a", std::move(inside), true);
         return object;
       },
       "{\"a\": "},
      {"compiled object",
       [&schema](JsonAutoRefPtr<JsonValue> inside) {
         auto* record = new JsonCompiledObject(&schema);
         record->InsertValue(0, inside);
         return record;
       },
       "{\"a\":"},
  };
  for (const Record& record : records) {
    for (size_t below : {size_t{1}, size_t{256}}) {  // the arrays inside the record
      SCOPED_TRACE(std::string(record.name) + ", arrays below it: " + std::to_string(below));
      // containers in all: arrays above the record, the record and the arrays below it.
      auto chain = [&](size_t containers) {
        JsonAutoRefPtr<JsonValue> inside = Nest(below, JsonAutoRefPtr<JsonValue>(new JsonArray));
        return Nest(containers - below, JsonAutoRefPtr<JsonValue>(record.make(std::move(inside))));
      };
      const size_t above = ParserContext::kMaxNestingDepth - below - 1;
      auto text = [&](const char* key) {
        return std::string(above, '[') + key + std::string(below, '[') + std::string(below, ']') +
               "}" + std::string(above, ']');
      };
      JsonAutoRefPtr<JsonValue> fits = chain(ParserContext::kMaxNestingDepth);
      std::string out;
      fits->WriteToString(out);
      EXPECT_EQ(out, text("{\"a\":"));
      EXPECT_EQ(fits->GetAsString(), out);
      fits->WriteToStringPretty(out, "", "");
      EXPECT_EQ(out, text(record.prettyKey));
      EXPECT_TRUE(fits->WriteToMsgPack(out));
      EXPECT_TRUE(*JsonValue::Copy(*fits) == *fits);
      ExpectEveryWalkRefuses(*chain(ParserContext::kMaxNestingDepth + 1),
                             *chain(ParserContext::kMaxNestingDepth + 1));
    }
  }
}

// A container's own equality, copy constructor and copy assignment count it as the first of
// the nested containers, as the walks from JsonValue do: each goes through 512 and refuses
// 513, and an assignment that is refused leaves its target as it was.
template <class Container>
void ExpectOwnWalksHoldTheBound(
    const std::function<Container*(JsonAutoRefPtr<JsonValue> child)>& make) {
  for (size_t containers : {ParserContext::kMaxNestingDepth, ParserContext::kMaxNestingDepth + 1}) {
    SCOPED_TRACE(containers);
    // The root and containers - 1 arrays below it.
    auto tree = [&] {
      return JsonAutoRefPtr<Container>(
          make(Nest(containers - 1, JsonAutoRefPtr<JsonValue>(new JsonArray))));
    };
    JsonAutoRefPtr<Container> a = tree();
    JsonAutoRefPtr<Container> b = tree();
    JsonAutoRefPtr<Container> target(make(JsonAutoRefPtr<JsonValue>(new JsonInteger(1LL))));
    const std::string before = target->GetAsString();
    if (containers <= ParserContext::kMaxNestingDepth) {
      EXPECT_TRUE(a->IsEqual(*b));
      const Container copy(*a);
      EXPECT_TRUE(copy.IsEqual(*a));
      *target = *a;
      EXPECT_TRUE(target->IsEqual(*a));
    } else {
      EXPECT_THROW(a->IsEqual(*b), NestingTooDeep);
      EXPECT_THROW(Container copy(*a), NestingTooDeep);
      EXPECT_THROW(*target = *a, NestingTooDeep);
      EXPECT_EQ(target->GetAsString(), before);
    }
  }
}

TEST(JsonNesting, EachContainersOwnWalksCountItAsTheFirstNestedContainer) {
  JsonCompiledObjectContext schema;
  schema.AddKey("a", 0, nullptr);
  {
    SCOPED_TRACE("array");
    ExpectOwnWalksHoldTheBound<JsonArray>([](JsonAutoRefPtr<JsonValue> child) {
      auto* array = new JsonArray;
      array->AddValue(std::move(child));
      return array;
    });
  }
  {
    SCOPED_TRACE("object");
    ExpectOwnWalksHoldTheBound<JsonObject>([](JsonAutoRefPtr<JsonValue> child) {
      auto* object = new JsonObject;
      object->InsertValue("a", std::move(child), true);
      return object;
    });
  }
  {
    SCOPED_TRACE("compiled object");
    ExpectOwnWalksHoldTheBound<JsonCompiledObject>([&schema](JsonAutoRefPtr<JsonValue> child) {
      auto* record = new JsonCompiledObject(&schema);
      record->InsertValueInternal(0, child.release());
      return record;
    });
  }
}

}  // namespace
