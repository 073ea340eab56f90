// Runs a parsed script through the host, printing as zarnel-run does.
//
// Every top-level expression statement whose value is not from a procedure prints one line
// on out: a STRING as its bytes, a NUMBER by FormatNumber, a BOOLEAN as true or false, a
// custom object as "<" + its type name + ">", and a result the module left untouched as
// "<unset>". Every error the module raises prints "error: REPORTER ID: MESSAGE" on err, and
// a call that returns a non-zero status word prints "status 0xXXXXXXXX: parameter N ..." on
// err in place of the value; the rest of that statement is skipped.
//
// Built-ins: host.clone(x) (the object's Interface_Clone), host.less(a, b) (a's
// Interface_LessThan with b), host.typename(x), host.serialize(x) (the compact text of the
// object's JSON form) and host.deserialize(TYPENAME, TEXT) (a new object of that type given its
// value from the JSON text; on failure an error line and an unset value).
#ifndef HORALUNE_HOST_SCRIPT_RUN_H_
#define HORALUNE_HOST_SCRIPT_RUN_H_

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host.h"
#include "script.h"

namespace zhost {

// An integer when the value is integral and its magnitude is below 2^64; otherwise the
// shortest decimal that reads back to the same double ("1.5", "1e+300", "inf", "nan").
std::string FormatNumber(double value);

// The text after "status 0xXXXXXXXX: " for a non-zero status word: "parameter N missing",
// "parameter N wrong type", "parameter N no object" or "parameter N reason R".
std::string DescribeStatus(uint32_t status);

class ScriptRunner {
 public:
  ScriptRunner(Host& host, Context& context, std::ostream& out, std::ostream& err);

  // Checks what parsing cannot: every called name has a declaration or is a built-in with
  // its argument count, and no value is taken from a name that has only procedures. False
  // with error set to "LINE: message".
  bool Check(const std::vector<Statement>& program, std::string* error) const;

  // Runs every statement; returns true when no call raised an error, returned a non-zero
  // status or failed otherwise.
  bool Run(const std::vector<Statement>& program);

 private:
  struct Value {
    AutoRefPtr<Variant> variant;  // null for the "value" of a procedure
  };

  bool CheckExpression(const Expression& expr, bool valueUsed, std::string* error) const;
  // False when the statement must stop; the reason has been printed.
  bool Evaluate(const Expression& expr, Value* value);
  bool CallBuiltin(const Expression& expr, const std::vector<AutoRefPtr<Variant>>& args,
                   Value* value);
  bool Fault(int line, const std::string& message);
  void PrintNewReports();
  void Print(const Variant& value);

  Host& fHost;
  Context& fContext;
  std::ostream& fOut;
  std::ostream& fErr;
  std::map<std::string, AutoRefPtr<Variant>> fBindings;
  size_t fReported = 0;
  bool fFailed = false;
};

}  // namespace zhost

#endif  // HORALUNE_HOST_SCRIPT_RUN_H_
