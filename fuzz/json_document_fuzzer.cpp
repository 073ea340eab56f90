// Node paths and the Zarnel::IJSON operations on a parsed document, driven by fuzzed
// operation codes, the way a host drives the module's documents directly.
//
// Input, one piece per line: the document text, then one operation per line: a code
// character and its argument (the rest of the line). "key=value" arguments split at the
// first "=". Operations act on the current handle, which starts as the document:
//   P parse   F find path (the result becomes current)   G get member   A element at index
//   R back to the document   K keep current (up to four kept handles feed the operations
//   below that take a document; the document itself is always one)
//   s d i u I U b h   get string / double / int / uint / int64 / uint64 / boolean / has
//   a  every As and Is read of the root     z  size and empty
//   S D B N n 6 7   set string / double / bool / null / int / int64 / uint64 (key=value)
//   J  set member to a kept document (key=slot)     p q r  push back string / double / bool
//   j  push back a kept document (slot)      x X  remove index / key
//   E  replace index with a kept document (index=slot)
//   M m  element matching string / double (key=value)    e  the three ForEach forms
//   T  text with an indent (sizes 0, exact, one short)   C  clone, compare, serialise
//
// Checked: every operation leaves a known status; caller buffers get length + 1 and are
// written only when the text fits; a clone equals its source and a serialised document
// reads back to the same values (NaN and infinities excepted); no leak (LeakSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JSONWrapper.h"
#include "fuzz_input.h"
#include "json_fuzz_support.h"
#include "zhost.h"

namespace {

constexpr size_t kMaxInput = 16 * 1024;
constexpr size_t kMaxOperations = 64;
// Copying a document into itself doubles it; a few copies are enough to test them, and more
// would only make each input slower.
constexpr int kMaxCopiesIn = 8;

using horalune_fuzz::FuzzCheck;
using Zarnel::AutoRefPtr;
using Zarnel::IJSON;
using Zarnel::JSON::JSONWrapper;

// Adopts the one reference of an operation's result.
AutoRefPtr<IJSON> Adopt(IJSON* json) { return AutoRefPtr<IJSON>(json); }

void CheckStatus(const IJSON& json) {
  const IJSON::Status status = json.Interface_GetErrorStatus();
  FuzzCheck(status == IJSON::kStatusOk || status == IJSON::kStatusWarning ||
                status == IJSON::kStatusError,
            "the status is one of the three");
}

// A text operation (buffer, size) -> length + 1 (0 for a miss), asked with no buffer, one
// byte short and exactly; returns the text.
template <typename Fill>
std::string CheckBufferText(const Fill& fill) {
  const uint64_t needed = fill(nullptr, 0);
  FuzzCheck(fill(nullptr, 64) == needed, "a null buffer with a size is never written");
  std::vector<char> buffer(needed + 2, '#');
  if (needed == 0) {
    FuzzCheck(fill(buffer.data(), buffer.size()) == 0 && buffer[0] == '#', "a miss writes nothing");
    return std::string();
  }
  FuzzCheck(fill(buffer.data(), needed - 1) == needed, "a short buffer gives the size needed");
  FuzzCheck(buffer[0] == '#' || needed == 1, "a short buffer is not written");
  FuzzCheck(fill(buffer.data(), needed) == needed, "an exact buffer gives the same size");
  FuzzCheck(buffer[needed - 1] == '\0' && buffer[needed] == '#',
            "an exact buffer gets the text and its NUL, nothing beyond");
  return std::string(buffer.data(), needed - 1);
}

// key=value -> (key, value); without "=" the value is empty.
std::pair<std::string, std::string> Split(const std::string& arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) return {arg, std::string()};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

unsigned char CountItem(const char*, const IJSON*, void* user) {
  return ++*static_cast<int*>(user) % 3 != 0;  // refuses every third item
}

unsigned char ContextItem(const char*, const IJSON*, void* user, Zarnel::IContext*) {
  return ++*static_cast<int*>(user) % 2 != 0;
}

unsigned char BufferItem(const char* key, const IJSON*, void* user, char* error,
                         unsigned int errorSize) {
  ++*static_cast<int*>(user);
  if (error != nullptr && errorSize > 0 && key != nullptr) {
    std::strncpy(error, key, errorSize - 1);
    error[errorSize - 1] = '\0';
  }
  return 0;
}

// Clone, comparison and the serialised form of one handle.
void CheckCopies(IJSON& json) {
  std::string text;
  json.ToString(text, "");
  const bool comparable = !horalune_fuzz::MayHoldNonFinite(text);
  AutoRefPtr<IJSON> clone = Adopt(json.Interface_Clone());
  FuzzCheck(static_cast<bool>(clone), "a document can be cloned");
  if (comparable) FuzzCheck(clone->Interface_Equals(&json) != 0, "a clone equals its source");
  FuzzCheck(!(clone->Interface_LessThan(&json) && json.Interface_LessThan(clone.get())),
            "two documents are not each less than the other");

  const uint64_t size = json.Interface_SerializedSize();
  std::vector<char> form(size + 1);
  FuzzCheck(json.Interface_Serialize(form.data(), size - 1) == UINT64_MAX,
            "a short buffer takes no serialised form");
  FuzzCheck(json.Interface_Serialize(form.data(), size) == size, "the serialised form fits");
  AutoRefPtr<JSONWrapper> back = JSONWrapper::CreateNull();
  const uint64_t read = back->Interface_Deserialize(form.data(), size);
  // The values come back, though not always in the same form: the reader turns -2^63 into
  // a real (so the trees differ while the texts agree), and a real written with its digit
  // count may read back with more digits (so the texts differ while the trees agree). The
  // source's text is taken again, since the comparisons above converted reals kept as text.
  if (comparable) {
    std::string now;
    json.ToString(now, "");
    std::string backText;
    back->ToString(backText, "");
    FuzzCheck(read == size && (backText == now || back->Interface_Equals(&json) != 0),
              "the serialised form reads back to the same values");
  }
  FuzzCheck(back->Interface_Deserialize(form.data(), size - 1) == UINT64_MAX,
            "a cut serialised form is refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  horalune_fuzz::FuzzInput in(data, size);
  AutoRefPtr<JSONWrapper> document = JSONWrapper::Create(in.Line(), true);
  if (!document) document = JSONWrapper::CreateNull();
  // The context form of ForEach raises the collected refusals through a host context.
  AutoRefPtr<zhost::Context> context(new zhost::Context(nullptr));
  AutoRefPtr<IJSON> current(document);
  std::vector<AutoRefPtr<IJSON>> kept{current};

  int copiesIn = 0;
  for (size_t n = 0; n < kMaxOperations && !in.Empty(); ++n) {
    const std::string line = in.Line();
    if (line.empty()) continue;
    const char code = line[0];
    if ((code == 'J' || code == 'j') && ++copiesIn > kMaxCopiesIn) continue;
    const std::string arg = line.substr(1);
    const auto [key, value] = Split(arg);
    const char* k = key.c_str();
    const uint64_t index = std::strtoull(arg.c_str(), nullptr, 10);
    const IJSON* slot = kept[std::strtoul(value.c_str(), nullptr, 10) % kept.size()].get();
    // Held for the whole operation: it may replace current.
    const AutoRefPtr<IJSON> self = current;
    IJSON& c = *self;
    switch (code) {
      case 'P':
        c.Interface_Parse(arg.c_str());
        break;
      case 'F':
      case 'G':
      case 'A': {
        AutoRefPtr<IJSON> found = Adopt(code == 'F'   ? c.Interface_FindNodePath(arg.c_str())
                                        : code == 'G' ? c.Interface_Get(arg.c_str())
                                                      : c.Interface_At(index));
        if (found) current = found;
        break;
      }
      case 'R':
        current = AutoRefPtr<IJSON>(document);
        break;
      case 'K':
        if (kept.size() < 5) kept.push_back(current);
        break;
      case 's': {
        unsigned char found = 0;
        CheckBufferText(
            [&](char* b, uint64_t s) { return c.Interface_GetString(k, b, s, &found); });
        break;
      }
      case 'd': {
        double out = 0;
        c.Interface_GetDouble(k, &out);
        break;
      }
      case 'i': {
        int32_t out = 0;
        c.Interface_GetInt(k, &out);
        break;
      }
      case 'u': {
        uint32_t out = 0;
        c.Interface_GetUInt(k, &out);
        break;
      }
      case 'I': {
        int64_t out = 0;
        c.Interface_GetInt64(k, &out);
        break;
      }
      case 'U': {
        uint64_t out = 0;
        c.Interface_GetUInt64(k, &out);
        break;
      }
      case 'b': {
        unsigned char out = 0;
        c.Interface_GetBoolean(k, &out);
        break;
      }
      case 'h':
        c.Interface_Has(k);
        break;
      case 'a': {
        unsigned char b = 0;
        double d = 0;
        int32_t i = 0;
        uint32_t u = 0;
        int64_t i64 = 0;
        uint64_t u64 = 0;
        c.Interface_AsBool(&b);
        c.Interface_AsDouble(&d);
        c.Interface_AsInt(&i);
        c.Interface_AsUInt(&u);
        c.Interface_AsInt64(&i64);
        c.Interface_AsUInt64(&u64);
        unsigned char complete = 0;
        CheckBufferText(
            [&](char* buf, uint64_t s) { return c.Interface_AsString(buf, s, &complete); });
        c.Interface_IsNull();
        c.Interface_IsBool();
        c.Interface_IsNumber();
        c.Interface_IsDouble();
        c.Interface_IsInt();
        c.Interface_IsUInt();
        c.Interface_IsInt64();
        c.Interface_IsUInt64();
        c.Interface_IsString();
        c.Interface_IsArray();
        c.Interface_IsObject();
        break;
      }
      case 'z':
        c.Interface_Size();
        c.Interface_Empty();
        break;
      case 'S':
        c.Interface_SetString(k, value.c_str());
        break;
      case 'D':
        c.Interface_SetDouble(k, std::strtod(value.c_str(), nullptr));
        break;
      case 'B':
        c.Interface_SetBool(k, !value.empty() && value[0] == 't');
        break;
      case 'N':
        c.Interface_SetNull(k);
        break;
      case 'n':
        c.Interface_SetInt(k, static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
        break;
      case '6':
        c.Interface_SetInt64(k, std::strtoll(value.c_str(), nullptr, 10));
        break;
      case '7':
        c.Interface_SetUInt64(k, std::strtoull(value.c_str(), nullptr, 10));
        break;
      case 'J':
        c.Interface_SetJSON(k, slot);
        break;
      case 'p':
        c.Interface_PushBackString(arg.c_str());
        break;
      case 'q':
        c.Interface_PushBackDouble(std::strtod(arg.c_str(), nullptr));
        break;
      case 'r':
        c.Interface_PushBackBool(!arg.empty() && arg[0] == 't');
        break;
      case 'j':
        c.Interface_PushBackJSON(kept[index % kept.size()].get());
        break;
      case 'x':
        Adopt(c.Interface_RemoveIndex(index));
        break;
      case 'X':
        Adopt(c.Interface_RemoveKey(k));
        break;
      case 'E':
        c.Interface_ReplaceIndex(std::strtoull(k, nullptr, 10), slot);
        break;
      case 'M':
        Adopt(c.Interface_ElementMatchingString(k, value.c_str()));
        break;
      case 'm':
        Adopt(c.Interface_ElementMatchingDouble(k, std::strtod(value.c_str(), nullptr)));
        break;
      case 'e': {
        int items = 0;
        c.Interface_ForEach(CountItem, &items);
        c.Interface_ForEach(ContextItem, &items, context.get());
        char errors[96] = "";
        c.Interface_ForEach(BufferItem, &items, errors, sizeof errors);
        FuzzCheck(std::memchr(errors, '\0', sizeof errors) != nullptr,
                  "collected messages stay inside their buffer");
        break;
      }
      case 'T':
        CheckBufferText([&](char* b, uint64_t s) { return c.Interface_ToString(k, b, s); });
        break;
      case 'C':
        CheckCopies(c);
        break;
      default:
        break;
    }
    CheckStatus(c);
    CheckBufferText(
        [&](char* b, uint64_t s) { return c.Interface_GetErrorMessage(b, s, nullptr); });
  }
  CheckCopies(*document);
  return 0;
}
