// The module definition text, parsed.
//
// A module describes what it offers scripts in one line of declarations, each starting with
// a blank. The host reads the text after the module has normalised it:
//
//   " TYPE Horalune.Timestamp : zarnel_module_CreateTimestamp : NOTTHREADSAFE"
//   " FUNCTION Horalune.Timestamp Horalune.Milliseconds (NUMBER) : zarnel_module_Milliseconds"
//   " FUNCTION NUMBER Horalune.DayOfMonth () : zarnel_module_DayOfMonth"   (only the context)
//   " FUNCTION NUMBER Horalune.ToNumber() : zarnel_module_ToNumber"        (no parameter)
//   " PROCEDURE Horalune.AddDays (Horalune.Timestamp,NUMBER) : zarnel_module_AddDays"
//
// Types are NUMBER, STRING, BOOLEAN or a qualified type name; the loader checks that every
// type name is declared. The context parameter leaves no trace in the normalised text beyond
// the blank before "()".
//
//   std::vector<zhost::Declaration> decls;
//   std::string error;
//   if (!zhost::ParseDefinition(text, &decls, &error)) ...  // error says what and where
//
// The parser is strict: any other spacing, an empty parameter between commas, a missing
// " : " or trailing text is refused.
#ifndef HORALUNE_HOST_DEFINITION_H_
#define HORALUNE_HOST_DEFINITION_H_

#include <string>
#include <string_view>
#include <vector>

namespace zhost {

enum class DeclarationKind { kType, kFunction, kProcedure };

// How the parameter list of a function or procedure is written.
enum class ParameterForm {
  kList,         // " (T1,T2)": at least one script parameter
  kContextOnly,  // " ()": no script parameter, but the native takes the context
  kNone,         // "()": no parameter at all
};

// One declaration of the definition text.
struct Declaration {
  DeclarationKind kind = DeclarationKind::kFunction;
  std::string resultType;                   // functions only; empty for types and procedures
  std::string name;                         // qualified type name or script name
  std::vector<std::string> parameterTypes;  // script parameters, in order
  ParameterForm form = ParameterForm::kNone;
  std::string exportName;  // the factory export (types) or the entry point
};

bool operator==(const Declaration& a, const Declaration& b);

// Parses the whole text into decls (replacing its content). On failure returns false, leaves
// decls empty and sets error to a message naming the declaration number, the byte offset
// and what was expected there.
bool ParseDefinition(std::string_view text, std::vector<Declaration>* decls, std::string* error);

// The declaration as the definition text writes it, with its leading blank; parsing the
// concatenation of formatted declarations gives them back.
std::string FormatDeclaration(const Declaration& decl);

// True for NUMBER, STRING and BOOLEAN.
bool IsBuiltinTypeName(std::string_view type);

// True for identifiers joined by single dots, as type and script names are written.
bool IsQualifiedName(std::string_view name);

}  // namespace zhost

#endif  // HORALUNE_HOST_DEFINITION_H_
