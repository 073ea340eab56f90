// The script language of zarnel-run.
//
//   # a comment
//   t = Horalune.CreateFromSeconds(1709646300)
//   Horalune.AddDays(t, 3); ToString(t)
//   host.less(t, Horalune.CreateFromSeconds(1))
//
// Statements are separated by newlines or ";"; a statement is NAME = EXPR or EXPR. An EXPR
// is a call SCRIPTNAME(EXPR, ...), a number (-3.9, 1709646300; one beyond the range of a
// double is refused), a double-quoted string with the escapes \" \\ \n \t \xHH, true, false,
// or a name bound by an earlier statement.
//
// Calls nest at most kMaxCallNesting (512) deep, counting the call itself and the calls it
// sits inside: host.clone(host.clone(f())) nests three deep. A script whose calls nest deeper
// is refused, so that parsing, checking, running and releasing a script never recurse further
// than that.
#ifndef HORALUNE_HOST_SCRIPT_H_
#define HORALUNE_HOST_SCRIPT_H_

#include <string>
#include <string_view>
#include <vector>

namespace zhost {

// The most calls that may nest, one inside the next; ParseScript refuses a call nested deeper
// with "LINE: calls nested deeper than 512", LINE being the line of its name.
constexpr int kMaxCallNesting = 512;

struct Expression {
  enum class Kind { kCall, kNumber, kString, kBoolean, kName };

  Kind kind = Kind::kNumber;
  int line = 0;
  double number = 0;
  bool boolean = false;
  std::string text;  // the string's bytes, the bound name, or the called script name
  std::vector<Expression> arguments;  // of a call
};

struct Statement {
  int line = 0;
  std::string target;  // the name bound by NAME = EXPR; empty for a plain EXPR
  Expression value;
};

// Parses the whole script. On failure returns false and sets error to "LINE: message" for
// the first fault; program is then empty.
bool ParseScript(std::string_view text, std::vector<Statement>* program, std::string* error);

}  // namespace zhost

#endif  // HORALUNE_HOST_SCRIPT_H_
