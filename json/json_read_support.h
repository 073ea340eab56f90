// Helpers shared by the JSON text reader and the MessagePack reader (internal to the library).
#ifndef HORALUNE_JSON_JSON_READ_SUPPORT_H_
#define HORALUNE_JSON_JSON_READ_SUPPORT_H_

#include "json_nesting.h"
#include "json_parser_context.h"

namespace json_internal {

// Counts one more open container for as long as it lives; TooDeep fails the read (with
// kNestingTooDeep) beyond the bound, so that the recursion over any tree a reader
// builds stays within ParserContext::kMaxNestingDepth levels.
class NestingGuard {
 public:
  explicit NestingGuard(ParserContext& ctx) : fCtx(ctx) { ++fCtx.fDepth; }
  ~NestingGuard() { --fCtx.fDepth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  bool TooDeep() {
    if (fCtx.fDepth <= ParserContext::kMaxNestingDepth) return false;
    fCtx.fError = kNestingTooDeep;
    return true;
  }

 private:
  ParserContext& fCtx;
};

// Sets the failure message and gives the null result of a reader step.
template <class T>
T* Fail(ParserContext& ctx, const char* message) {
  ctx.fError = message;
  return nullptr;
}

}  // namespace json_internal

#endif  // HORALUNE_JSON_JSON_READ_SUPPORT_H_
