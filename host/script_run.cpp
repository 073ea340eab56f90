#include "script_run.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "serialize.h"

namespace zhost {
namespace {

struct Builtin {
  const char* name;
  size_t arity;
};

constexpr Builtin kBuiltins[] = {{"host.clone", 1},
                                 {"host.less", 2},
                                 {"host.typename", 1},
                                 {"host.serialize", 1},
                                 {"host.deserialize", 2}};

const Builtin* FindBuiltin(const std::string& name) {
  for (const Builtin& builtin : kBuiltins) {
    if (name == builtin.name) return &builtin;
  }
  return nullptr;
}

}  // namespace

std::string FormatNumber(double value) {
  if (std::isfinite(value) && value == std::trunc(value) &&
      std::fabs(value) < 18446744073709551616.0) {
    const auto magnitude = static_cast<uint64_t>(std::fabs(value));
    return (value < 0 ? "-" : "") + std::to_string(magnitude);
  }
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::string DescribeStatus(uint32_t status) {
  const uint32_t reason = status & 0xFFFFu;
  std::string text = "parameter " + std::to_string(status >> 16);
  switch (reason) {
    case Zarnel::kParamMissing:
      return text + " missing";
    case Zarnel::kParamWrongType:
      return text + " wrong type";
    case Zarnel::kParamNullObject:
      return text + " no object";
    default:
      return text + " reason " + std::to_string(reason);
  }
}

ScriptRunner::ScriptRunner(Host& host, Context& context, std::ostream& out, std::ostream& err)
    : fHost(host), fContext(context), fOut(out), fErr(err) {}

bool ScriptRunner::Check(const std::vector<Statement>& program, std::string* error) const {
  for (const Statement& statement : program) {
    if (!CheckExpression(statement.value, !statement.target.empty(), error)) return false;
  }
  return true;
}

bool ScriptRunner::CheckExpression(const Expression& expr, bool valueUsed,
                                   std::string* error) const {
  if (expr.kind != Expression::Kind::kCall) return true;
  const std::string where = std::to_string(expr.line) + ": ";
  if (const Builtin* builtin = FindBuiltin(expr.text)) {
    if (expr.arguments.size() != builtin->arity) {
      *error = where + expr.text + " takes " + std::to_string(builtin->arity) +
               (builtin->arity == 1 ? " argument" : " arguments");
      return false;
    }
  } else {
    const std::vector<const Function*> overloads = fHost.Overloads(expr.text);
    if (overloads.empty()) {
      *error = where + "no function named " + expr.text;
      return false;
    }
    bool onlyProcedures = true;
    for (const Function* function : overloads) onlyProcedures &= function->IsProcedure();
    if (valueUsed && onlyProcedures) {
      *error = where + expr.text + " is a procedure and gives no value";
      return false;
    }
  }
  for (const Expression& argument : expr.arguments) {
    if (!CheckExpression(argument, true, error)) return false;
  }
  return true;
}

bool ScriptRunner::Run(const std::vector<Statement>& program) {
  for (const Statement& statement : program) {
    Value value;
    if (!Evaluate(statement.value, &value)) continue;
    if (!statement.target.empty()) {
      if (!value.variant) {
        Fault(statement.line, statement.value.text + " is a procedure and gives no value");
        continue;
      }
      fBindings[statement.target] = value.variant;
    } else if (value.variant) {
      Print(*value.variant);
    }
  }
  return !fFailed;
}

bool ScriptRunner::Fault(int line, const std::string& message) {
  fErr << line << ": " << message << '\n';
  fFailed = true;
  return false;
}

bool ScriptRunner::Evaluate(const Expression& expr, Value* value) {
  switch (expr.kind) {
    case Expression::Kind::kNumber:
      value->variant = Variant::Number(expr.number);
      return true;
    case Expression::Kind::kString:
      value->variant = Variant::String(expr.text);
      return true;
    case Expression::Kind::kBoolean:
      value->variant = Variant::Boolean(expr.boolean);
      return true;
    case Expression::Kind::kName: {
      auto it = fBindings.find(expr.text);
      if (it == fBindings.end()) {
        return Fault(expr.line, "'" + expr.text + "' has no value: its assignment failed");
      }
      value->variant = it->second;
      return true;
    }
    case Expression::Kind::kCall:
      break;
  }
  std::vector<AutoRefPtr<Variant>> args;
  for (const Expression& argument : expr.arguments) {
    Value arg;
    if (!Evaluate(argument, &arg)) return false;
    if (!arg.variant) {
      return Fault(argument.line, argument.text + " is a procedure and gives no value");
    }
    args.push_back(arg.variant);
  }
  if (FindBuiltin(expr.text) != nullptr) return CallBuiltin(expr, args, value);

  CallResult result = fHost.Call(fContext, expr.text, args);
  PrintNewReports();
  if (result.function == nullptr) return Fault(expr.line, "no function named " + expr.text);
  if (result.status != 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", result.status);
    fErr << "status " << hex << ": " << DescribeStatus(result.status) << '\n';
    fFailed = true;
    return false;
  }
  value->variant = result.value;
  return true;
}

bool ScriptRunner::CallBuiltin(const Expression& expr, const std::vector<AutoRefPtr<Variant>>& args,
                               Value* value) {
  if (expr.text == "host.typename") {
    const Variant& v = *args[0];
    if (v.Object() != nullptr) {
      value->variant = Variant::String(v.Object()->Interface_GetName());
    } else if (v.IsUnset()) {
      return Fault(expr.line, "host.typename: the value is unset");
    } else {
      value->variant = Variant::String(fHost.TypeName(v.GetType()));
    }
    return true;
  }
  if (expr.text == "host.deserialize") {
    for (const AutoRefPtr<Variant>& arg : args) {
      if (arg->GetType() != Zarnel::kTypeString) {
        return Fault(expr.line, "host.deserialize needs a type name and a text");
      }
    }
    const std::string& type = args[0]->StringValue();
    value->variant = DeserializeObject(fHost, fContext, type, args[1]->StringValue());
    if (!value->variant) {
      // The statement goes on with an unset value, as after a call that stored nothing.
      Fault(expr.line, "host.deserialize: no " + type + " from the text");
      value->variant = AutoRefPtr<Variant>(new Variant);
    }
    return true;
  }
  for (const AutoRefPtr<Variant>& arg : args) {
    if (arg->Object() == nullptr) return Fault(expr.line, expr.text + " needs custom objects");
  }
  if (expr.text == "host.serialize") {
    const std::string text = SerializeObject(&fContext, args[0]->Object());
    if (text.empty()) return Fault(expr.line, "host.serialize: the object gave no JSON form");
    value->variant = Variant::String(text);
    return true;
  }
  if (expr.text == "host.less") {
    value->variant = Variant::Boolean(args[0]->Object()->Interface_LessThan(args[1]->Object()));
    return true;
  }
  // host.clone
  Zarnel::IUserDefinedType* copy = args[0]->Object()->Interface_Clone();
  if (copy == nullptr) return Fault(expr.line, "host.clone: the object gave no copy");
  value->variant = Variant::Custom(copy->Interface_GetType(), copy);
  fHost.TrackObject(copy);
  return true;
}

void ScriptRunner::PrintNewReports() {
  const std::vector<ErrorReport>& reports = fContext.Errors();
  for (; fReported < reports.size(); ++fReported) {
    const ErrorReport& report = reports[fReported];
    fErr << "error: " << report.reporter << ' ' << report.id << ": " << report.message << '\n';
    fFailed = true;
  }
}

void ScriptRunner::Print(const Variant& value) {
  switch (value.GetType()) {
    case 0:
      fOut << "<unset>";
      break;
    case Zarnel::kTypeBoolean:
      fOut << (value.GetBoolean() ? "true" : "false");
      break;
    case Zarnel::kTypeNumber:
      fOut << FormatNumber(value.GetNumber());
      break;
    case Zarnel::kTypeString:
      fOut << value.StringValue();
      break;
    default:
      fOut << '<'
           << (value.Object() != nullptr ? value.Object()->Interface_GetName()
                                         : fHost.TypeName(value.GetType()))
           << '>';
      break;
  }
  fOut << '\n';
}

}  // namespace zhost
