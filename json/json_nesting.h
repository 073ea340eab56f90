// The nesting bound of the walks over a tree (internal to the library).
//
// Trees built through the container operations may nest to any depth, while the recursive
// walks over them (the text writers, the MessagePack encoder, deep copies and equality) need
// stack in proportion to it. They go through at most ParserContext::kMaxNestingDepth nested
// containers, the bound the readers apply, and throw NestingTooDeep beyond it; releasing a
// tree needs no bound (json_internal::TreeRelease::ReleaseChildren recurses through the first
// few levels only and loops below them).
#ifndef HORALUNE_JSON_JSON_NESTING_H_
#define HORALUNE_JSON_JSON_NESTING_H_

#include <cstddef>
#include <stdexcept>

#include "json_parser_context.h"

namespace json_internal {

constexpr size_t kMaxWalkDepth = ParserContext::kMaxNestingDepth;
// The message of a tree nested too deep: the readers' failure and what the walks throw.
constexpr char kNestingTooDeep[] = "maximum nesting depth exceeded";

// Thrown by a walk that meets more nested containers than kMaxWalkDepth; what() is
// kNestingTooDeep.
class NestingTooDeep : public std::runtime_error {
 public:
  NestingTooDeep() : std::runtime_error(kNestingTooDeep) {}
};

[[noreturn]] void ThrowNestingTooDeep();

// The bound of a walk that passes its depth down: throws NestingTooDeep when the container it
// enters is the depth-th of nested ones (itself included) and depth is beyond kMaxWalkDepth.
inline void CheckWalkDepth(size_t depth) {
  if (__builtin_expect(depth > kMaxWalkDepth, 0)) ThrowNestingTooDeep();
}

}  // namespace json_internal

#endif  // HORALUNE_JSON_JSON_NESTING_H_
