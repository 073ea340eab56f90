// What a MessagePack document holds that horalune-json cannot convert without loss.
//
// The library's MessagePack reader turns a string that is not UTF-8 into the empty string and
// drops a member whose key is not UTF-8, as a reader of documents should. A conversion that
// did so would lose data and call it success, so the tool looks at the input bytes for such
// strings and keys, and, when it writes JSON text, for the NaNs and infinities that JSON text
// has no form for. The scan goes through the bytes once, with no tree and no recursion.
//
//   const MsgPackFinding finding = FindUnconvertible(input, /*textOutput=*/true);
//   if (finding.kind == MsgPackFinding::kNotUTF8Key) ...  // finding.offset: the key's type code
#ifndef HORALUNE_TOOLS_MSGPACK_CHECK_H_
#define HORALUNE_TOOLS_MSGPACK_CHECK_H_

#include <cstddef>
#include <string>

struct MsgPackFinding {
  enum Kind { kNone, kNotUTF8String, kNotUTF8Key, kNonFinite };

  Kind kind = kNone;
  size_t offset = 0;  // of the string's, the key's or the real's type code
  double value = 0;   // the NaN or infinity, for kNonFinite
};

// The first string or map key in data that is not UTF-8 (by JsonValue::IsUTF8), or, when
// textOutput is set, the first real that is a NaN or an infinity; kNone when there is none.
// data must be input that JsonValue::ReadFromMsgPack accepted: one value, then blanks at most.
// The scan trusts its lengths and counts only as far as they stay inside data. A few bytes
// are appended to data while the scan runs, so that its loop need not test for the end at
// every item; data is as it was on return.
MsgPackFinding FindUnconvertible(std::string& data, bool textOutput);

#endif  // HORALUNE_TOOLS_MSGPACK_CHECK_H_
