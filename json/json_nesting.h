// The nesting bound of the walks over a tree (internal to the library).
//
// Trees built through the container operations may nest to any depth, while the recursive
// walks over them (the text writers, the MessagePack encoder, deep copies and equality) need
// stack in proportion to it. Every walk bounds itself the same way, the way the readers
// bound what they build:
//
//   The depth of a container is the number of nested containers it is, itself included: the
//   root container is at depth 1, a container in one at depth d is at depth d + 1. A walk
//   goes through containers up to depth kMaxWalkDepth and throws NestingTooDeep on entering
//   one beyond it: TooDeep(depth), or TooDeepInside(outer) for the walks that count the
//   containers around a value instead (outer = depth - 1: 0 at the top).
//
// So 512 nested containers are written, encoded, copied and compared, and 513 are refused.
// Releasing a tree needs no bound (json_internal::TreeRelease::ReleaseChildren recurses
// through the first few levels only and loops below them).
#ifndef HORALUNE_JSON_JSON_NESTING_H_
#define HORALUNE_JSON_JSON_NESTING_H_

#include <cstddef>
#include <stdexcept>

#include "json_parser_context.h"

namespace json_internal {

constexpr size_t kMaxWalkDepth = ParserContext::kMaxNestingDepth;
// The depth of the container a walk starts from.
constexpr size_t kRootDepth = 1;
// The message of a tree nested too deep: the readers' failure and what the walks throw.
constexpr char kNestingTooDeep[] = "maximum nesting depth exceeded";

// Thrown by a walk that meets more nested containers than kMaxWalkDepth; what() is
// kNestingTooDeep.
class NestingTooDeep : public std::runtime_error {
 public:
  NestingTooDeep() : std::runtime_error(kNestingTooDeep) {}
};

[[noreturn]] void ThrowNestingTooDeep();

// Whether a container at depth lies beyond the bound.
constexpr bool TooDeep(size_t depth) { return depth > kMaxWalkDepth; }
// Whether a container inside outer nested containers (so at depth outer + 1) lies beyond the
// bound: TooDeep(outer + 1) in one compare.
constexpr bool TooDeepInside(size_t outer) { return outer >= kMaxWalkDepth; }
static_assert(TooDeepInside(kMaxWalkDepth) == TooDeep(kMaxWalkDepth + 1) &&
                  TooDeepInside(kMaxWalkDepth - 1) == TooDeep(kMaxWalkDepth),
              "both forms of the bound draw the line between the same two depths");

// The bound's test on entering a container at depth: throws NestingTooDeep when it is too deep.
inline void CheckWalkDepth(size_t depth) {
  if (__builtin_expect(TooDeep(depth), 0)) ThrowNestingTooDeep();
}

}  // namespace json_internal

#endif  // HORALUNE_JSON_JSON_NESTING_H_
