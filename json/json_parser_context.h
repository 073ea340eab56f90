// Parse state shared by the JSON text reader and the MessagePack reader.
#ifndef HORALUNE_JSON_JSON_PARSER_CONTEXT_H_
#define HORALUNE_JSON_JSON_PARSER_CONTEXT_H_

#include <cstddef>
#include <string>

// The readers report failure by a null result and a message in fError; fLine then counts the
// line breaks passed before reading stopped (0 on the first line). Options keep their values
// across reads; a context may be reused, but not shared by concurrent reads.
class ParserContext {
 public:
  // The readers refuse input with more nested containers than this ("maximum nesting depth
  // exceeded"), so that recursion over any tree they build stays bounded.
  static constexpr size_t kMaxNestingDepth = 512;

  ParserContext() = default;

  // Clears position, line counter, message, the results and the nesting depth; keeps options.
  void Reset() {
    fPos = 0;
    fLine = 0;
    fLineStart = 0;
    fError.clear();
    fComplete = false;
    fInputIsUTF8 = false;
    fDepth = 0;
  }

  size_t fPos = 0;              // index of the next input byte
  size_t fLine = 0;             // line breaks passed so far
  size_t fLineStart = 0;        // position just after the last line break passed
  std::string fError;           // message of the failure; empty while reading goes well
  bool fStrict = false;         // option: refuse members a schema lacks ("duplicate key")
  bool fDetectMsgPack = false;  // option: read input that starts with a map or array code
                                // as MessagePack
  bool fKeepOrder = false;      // option: objects created keep insertion order
  bool fAllowNonUTF8 = false;   // option: take strings and keys without any UTF-8 check
  bool fComplete = false;       // result: a value was read and the whole input consumed
  bool fPrecheckUTF8 = true;    // option: check the whole input once before reading
  bool fInputIsUTF8 = false;    // result: the whole-input check passed
  size_t fDepth = 0;            // containers currently open while reading
};

#endif  // HORALUNE_JSON_JSON_PARSER_CONTEXT_H_
