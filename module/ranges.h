// Range expressions: comma-separated lists of single values and of ranges "start-end", used
// by the range checks to test one current value (a day number or a time of day).
//
//   "1-5,10,20-31"           numeric: days 1 to 5, 10, and 20 to 31
//   "08:00:00-17:00:00"      time of day, bounds included
//   "22:00:00-02:00:00"      a range that crosses midnight
//
// An expression is a time expression when it holds a ":" anywhere, and numeric otherwise.
// Tokens are the fields between commas; a comma at the very end adds none, any other empty
// field is a token that fails. Nothing is trimmed. A "-" after a token's first character
// splits it into a range; a leading "-" is a sign.
//
// Numbers are decimal signed 32-bit values: leading white space skipped, an optional sign,
// digits, reading stopping at the first other character. A single number must be the whole
// token ("[-]{0,1}[0-9]+"); a range bound needs only to begin with one ("1a-5" is 1 to 5).
// A negative number is kept sign-extended, as 2^64 minus its magnitude.
//
// Times of day are the seconds of the local time on the base day 1970-01-02, that is
// 86400 + the seconds since local midnight - the context's offset, so every time from
// 00:00:00 to 23:59:59 is a positive value at every offset of less than a day east and at
// every offset west. Under an offset of a day or more east the values are moved on by the
// offset's whole days, which keeps them positive and their order unchanged. The end of a
// range that crosses midnight is taken on 1970-01-03, 86400 later. The current time itself
// has no time of day under a west offset that puts the local time before 1970 (more minutes
// than have passed since the epoch, about 28,493,340 in March 2024): TimeIsInRange then
// refuses every expression, numeric ones too: after the reports of the conversion and of the
// parser it reports "This module only works with timestamps > 0." and answers false.
//
// TimeIsInRange tests a time expression's entries against the current time of day and
// against the same time a day later, so that a range crossing midnight holds the times after
// midnight. A numeric expression is seconds of the day, tested once against the seconds
// since local midnight minus the offset (sign-extended, so under an offset east it can be
// negative: "-1800" holds 00:30:00 at an hour east). A single time must be
// "[0-9]{2}:[0-9]{2}:[0-9]{2}"; range bounds are whatever strptime reads with "%H:%M:%S".
// Unreadable times are reported by the parser, with the given time and "%%H:%%M:%%S".
//
// Nothing here keeps state between calls; the patterns are compiled once and shared.
#ifndef HORALUNE_MODULE_RANGES_H_
#define HORALUNE_MODULE_RANGES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zarnel/host_interfaces.h"

namespace Horalune {

// One inclusive interval. Nothing orders the bounds: an entry whose start exceeds its end
// holds nothing.
struct RangeEntry {
  RangeEntry(uint64_t start, uint64_t end) : from(start), to(end) {}

  // True when from <= value <= to, compared unsigned.
  bool IsInRange(uint64_t value) const { return from <= value && value <= to; }

  uint64_t from;
  uint64_t to;
};

// The entries of one expression, in the order of its tokens.
using RangeList = std::vector<RangeEntry>;

// One token as an entry, numeric or as times of day; nullopt when it fails. Time tokens may
// have made the parser's reports.
std::optional<RangeEntry> GetRangeEntry(const std::string& token, bool isNumeric,
                                        Zarnel::IContext* context);

// Every token of the expression as an entry, in order; nullopt when any token fails (the
// first failing token ends the reading) or memory runs out. Never throws.
std::optional<RangeList> ExtractRangeList(const std::string& expression, Zarnel::IContext* context);

// True when some entry of the list holds value.
bool ContainedInRangeList(uint64_t value, const RangeList& list);

}  // namespace Horalune

#endif  // HORALUNE_MODULE_RANGES_H_
