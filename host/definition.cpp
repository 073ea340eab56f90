#include "definition.h"

#include <cctype>

namespace zhost {
namespace {

bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Reads one declaration after another from the text; the first failure stops it and keeps
// its message.
class Parser {
 public:
  explicit Parser(std::string_view text) : fText(text) {}

  bool Run(std::vector<Declaration>* decls, std::string* error) {
    if (fText.empty()) return Fail("the definition text is empty", error);
    while (fPos < fText.size()) {
      ++fNumber;
      Declaration decl;
      if (!ParseDeclaration(&decl)) return Fail(fMessage, error);
      decls->push_back(std::move(decl));
    }
    return true;
  }

 private:
  bool Fail(const std::string& message, std::string* error) {
    if (error != nullptr) {
      *error = fNumber == 0 ? message
                            : "declaration " + std::to_string(fNumber) + " at offset " +
                                  std::to_string(fPos) + ": " + message;
    }
    return false;
  }

  bool Expected(const std::string& what) {
    fMessage = "expected " + what;
    return false;
  }

  // Consumes literal when the text continues with it.
  bool Accept(std::string_view literal) {
    if (fText.substr(fPos, literal.size()) != literal) return false;
    fPos += literal.size();
    return true;
  }

  bool Expect(std::string_view literal) {
    if (Accept(literal)) return true;
    return Expected("\"" + std::string(literal) + "\"");
  }

  bool Identifier(std::string* out, const char* what) {
    if (fPos >= fText.size() || !IsIdentifierStart(fText[fPos])) return Expected(what);
    const size_t start = fPos;
    while (fPos < fText.size() && IsIdentifierChar(fText[fPos])) ++fPos;
    out->assign(fText.substr(start, fPos - start));
    return true;
  }

  // Identifiers joined by single dots.
  bool QualifiedName(std::string* out, const char* what) {
    std::string part;
    if (!Identifier(&part, what)) return false;
    *out = part;
    while (fPos + 1 < fText.size() && fText[fPos] == '.' && IsIdentifierStart(fText[fPos + 1])) {
      ++fPos;
      Identifier(&part, what);
      *out += '.';
      *out += part;
    }
    return true;
  }

  bool Parameters(Declaration* decl) {
    if (Accept(" ()")) {
      decl->form = ParameterForm::kContextOnly;
      return true;
    }
    if (Accept("()")) {
      decl->form = ParameterForm::kNone;
      return true;
    }
    if (!Expect(" (")) return Expected("\" (\", \" ()\" or \"()\" after the name");
    decl->form = ParameterForm::kList;
    do {
      std::string type;
      if (!QualifiedName(&type, "a parameter type")) return false;
      decl->parameterTypes.push_back(std::move(type));
    } while (Accept(","));
    return Expect(")");
  }

  // The export name ends the declaration: the text ends or the next one starts.
  bool ExportName(Declaration* decl) {
    if (!Expect(" : ")) return false;
    if (!Identifier(&decl->exportName, "an export name")) return false;
    if (fPos < fText.size() && fText[fPos] != ' ') {
      return Expected("a blank or the end of the text after the export name");
    }
    return true;
  }

  bool ParseDeclaration(Declaration* decl) {
    if (!Expect(" ")) return false;
    if (Accept("TYPE ")) {
      decl->kind = DeclarationKind::kType;
      if (!QualifiedName(&decl->name, "a type name")) return false;
      if (!Expect(" : ")) return false;
      if (!Identifier(&decl->exportName, "a factory export name")) return false;
      if (!Expect(" : NOTTHREADSAFE")) return false;
      if (fPos < fText.size() && fText[fPos] != ' ') {
        return Expected("a blank or the end of the text after NOTTHREADSAFE");
      }
      return true;
    }
    if (Accept("FUNCTION ")) {
      decl->kind = DeclarationKind::kFunction;
      if (!QualifiedName(&decl->resultType, "a result type")) return false;
      if (!Expect(" ")) return false;
    } else if (Accept("PROCEDURE ")) {
      decl->kind = DeclarationKind::kProcedure;
    } else {
      return Expected("\"TYPE \", \"FUNCTION \" or \"PROCEDURE \"");
    }
    if (!QualifiedName(&decl->name, "a script name")) return false;
    return Parameters(decl) && ExportName(decl);
  }

  std::string_view fText;
  size_t fPos = 0;
  int fNumber = 0;
  std::string fMessage;
};

}  // namespace

bool operator==(const Declaration& a, const Declaration& b) {
  return a.kind == b.kind && a.resultType == b.resultType && a.name == b.name &&
         a.parameterTypes == b.parameterTypes && a.form == b.form && a.exportName == b.exportName;
}

bool ParseDefinition(std::string_view text, std::vector<Declaration>* decls, std::string* error) {
  decls->clear();
  if (Parser(text).Run(decls, error)) return true;
  decls->clear();
  return false;
}

std::string FormatDeclaration(const Declaration& decl) {
  if (decl.kind == DeclarationKind::kType) {
    return " TYPE " + decl.name + " : " + decl.exportName + " : NOTTHREADSAFE";
  }
  std::string text = decl.kind == DeclarationKind::kFunction
                         ? " FUNCTION " + decl.resultType + " " + decl.name
                         : " PROCEDURE " + decl.name;
  switch (decl.form) {
    case ParameterForm::kNone:
      text += "()";
      break;
    case ParameterForm::kContextOnly:
      text += " ()";
      break;
    case ParameterForm::kList:
      text += " (";
      for (size_t i = 0; i < decl.parameterTypes.size(); ++i) {
        if (i > 0) text += ',';
        text += decl.parameterTypes[i];
      }
      text += ')';
      break;
  }
  return text + " : " + decl.exportName;
}

bool IsQualifiedName(std::string_view name) {
  bool atStart = true;
  for (char c : name) {
    if (c == '.' && !atStart) {
      atStart = true;
    } else if (atStart ? IsIdentifierStart(c) : IsIdentifierChar(c)) {
      atStart = false;
    } else {
      return false;
    }
  }
  return !atStart;
}

bool IsBuiltinTypeName(std::string_view type) {
  return type == "NUMBER" || type == "STRING" || type == "BOOLEAN";
}

}  // namespace zhost
