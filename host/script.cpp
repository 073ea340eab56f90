#include "script.h"

#include <cctype>
#include <charconv>
#include <set>

namespace zhost {
namespace {

struct Token {
  enum class Kind { kName, kNumber, kString, kOpen, kClose, kComma, kAssign, kEnd, kSeparator };

  Kind kind = Kind::kEnd;
  int line = 1;
  std::string text;  // a name, or a string's bytes after escapes
  double number = 0;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::kName:
      return "'" + token.text + "'";
    case Token::Kind::kNumber:
      return "a number";
    case Token::Kind::kString:
      return "a string";
    case Token::Kind::kOpen:
      return "'('";
    case Token::Kind::kClose:
      return "')'";
    case Token::Kind::kComma:
      return "','";
    case Token::Kind::kAssign:
      return "'='";
    case Token::Kind::kSeparator:
      return "the end of the statement";
    case Token::Kind::kEnd:
      break;
  }
  return "the end of the script";
}

class Parser {
 public:
  explicit Parser(std::string_view text) : fText(text) {}

  bool Run(std::vector<Statement>* program, std::string* error) {
    if (!Next()) return Fail(error);
    while (fToken.kind != Token::Kind::kEnd) {
      if (fToken.kind == Token::Kind::kSeparator) {
        if (!Next()) return Fail(error);
        continue;
      }
      Statement statement;
      if (!ParseStatement(&statement)) return Fail(error);
      program->push_back(std::move(statement));
    }
    return true;
  }

 private:
  bool Fail(std::string* error) {
    *error = std::to_string(fErrorLine) + ": " + fMessage;
    return false;
  }

  bool Error(int line, std::string message) {
    fErrorLine = line;
    fMessage = std::move(message);
    return false;
  }

  // Reads the next token into fToken.
  bool Next() {
    while (fPos < fText.size()) {
      const char c = fText[fPos];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++fPos;
      } else if (c == '#') {
        while (fPos < fText.size() && fText[fPos] != '\n') ++fPos;
      } else {
        break;
      }
    }
    fToken = Token();
    fToken.line = fLine;
    if (fPos >= fText.size()) return true;
    const char c = fText[fPos];
    switch (c) {
      case '\n':
        ++fLine;
        [[fallthrough]];
      case ';':
        ++fPos;
        fToken.kind = Token::Kind::kSeparator;
        return true;
      case '(':
        ++fPos;
        fToken.kind = Token::Kind::kOpen;
        return true;
      case ')':
        ++fPos;
        fToken.kind = Token::Kind::kClose;
        return true;
      case ',':
        ++fPos;
        fToken.kind = Token::Kind::kComma;
        return true;
      case '=':
        ++fPos;
        fToken.kind = Token::Kind::kAssign;
        return true;
      case '"':
        return StringToken();
      default:
        break;
    }
    if (c == '-' || IsDigit(c)) return NumberToken();
    if (IsNameStart(c)) return NameToken();
    return Error(fLine, "unexpected character '" + std::string(1, c) + "'");
  }

  bool NameToken() {
    const size_t start = fPos;
    for (;;) {
      while (fPos < fText.size() && IsNameChar(fText[fPos])) ++fPos;
      if (fPos + 1 < fText.size() && fText[fPos] == '.' && IsNameStart(fText[fPos + 1])) {
        ++fPos;
        continue;
      }
      break;
    }
    if (fPos < fText.size() && fText[fPos] == '.') {
      return Error(fLine, "expected a name after '.'");
    }
    fToken.kind = Token::Kind::kName;
    fToken.text.assign(fText.substr(start, fPos - start));
    return true;
  }

  // [-]digits[.digits]
  bool NumberToken() {
    const size_t start = fPos;
    if (fText[fPos] == '-') ++fPos;
    auto digits = [this] {
      const size_t from = fPos;
      while (fPos < fText.size() && IsDigit(fText[fPos])) ++fPos;
      return fPos > from;
    };
    if (!digits()) return Error(fLine, "expected a digit after '-'");
    if (fPos < fText.size() && fText[fPos] == '.') {
      ++fPos;
      if (!digits()) return Error(fLine, "expected a digit after '.'");
    }
    if (fPos < fText.size() && (IsNameChar(fText[fPos]) || fText[fPos] == '.')) {
      return Error(fLine, "unexpected '" + std::string(1, fText[fPos]) + "' after a number");
    }
    const char* first = fText.data() + start;
    const char* last = fText.data() + fPos;
    // The digits were checked above, so the only failure is a value out of range. With no
    // exponent, a whole part of zeros means a magnitude below 1, which underflowed: its
    // nearest double is a zero of its sign. Anything else overflowed and is refused.
    if (std::from_chars(first, last, fToken.number).ec == std::errc::result_out_of_range) {
      const char* whole = *first == '-' ? first + 1 : first;
      while (whole < last && *whole == '0') ++whole;
      if (whole < last && IsDigit(*whole))
        return Error(fLine, "number beyond the range of a double");
      fToken.number = *first == '-' ? -0.0 : 0.0;
    }
    fToken.kind = Token::Kind::kNumber;
    return true;
  }

  bool StringToken() {
    ++fPos;  // the opening quote
    std::string& out = fToken.text;
    for (;;) {
      if (fPos >= fText.size() || fText[fPos] == '\n') {
        return Error(fLine, "unterminated string");
      }
      const char c = fText[fPos++];
      if (c == '"') break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (fPos >= fText.size()) return Error(fLine, "unterminated string");
      const char e = fText[fPos++];
      switch (e) {
        case '"':
        case '\\':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'x': {
          const int high = fPos < fText.size() ? HexValue(fText[fPos]) : -1;
          const int low = fPos + 1 < fText.size() ? HexValue(fText[fPos + 1]) : -1;
          if (high < 0 || low < 0) return Error(fLine, "expected two hex digits after \\x");
          out += static_cast<char>(high * 16 + low);
          fPos += 2;
          break;
        }
        default:
          return Error(fLine, "unknown escape \\" + std::string(1, e));
      }
    }
    fToken.kind = Token::Kind::kString;
    return true;
  }

  bool ParseStatement(Statement* statement) {
    statement->line = fToken.line;
    if (fToken.kind == Token::Kind::kName) {
      // NAME = EXPR needs one token of look-ahead past the name.
      const Token name = fToken;
      const size_t pos = fPos;
      const int line = fLine;
      if (!Next()) return false;
      if (fToken.kind == Token::Kind::kAssign) {
        if (name.text.find('.') != std::string::npos || name.text == "true" ||
            name.text == "false") {
          return Error(name.line, "cannot assign to '" + name.text + "'");
        }
        if (!Next() || !ParseExpression(&statement->value)) return false;
        statement->target = name.text;
        fBound.insert(name.text);
        return EndOfStatement();
      }
      fToken = name;
      fPos = pos;
      fLine = line;
    }
    return ParseExpression(&statement->value) && EndOfStatement();
  }

  bool EndOfStatement() {
    if (fToken.kind == Token::Kind::kSeparator || fToken.kind == Token::Kind::kEnd) return true;
    return Error(fToken.line, "expected the end of the statement, found " + Describe(fToken));
  }

  bool ParseExpression(Expression* expr) {
    expr->line = fToken.line;
    switch (fToken.kind) {
      case Token::Kind::kNumber:
        expr->kind = Expression::Kind::kNumber;
        expr->number = fToken.number;
        return Next();
      case Token::Kind::kString:
        expr->kind = Expression::Kind::kString;
        expr->text = std::move(fToken.text);
        return Next();
      case Token::Kind::kName:
        break;
      default:
        return Error(fToken.line, "expected an expression, found " + Describe(fToken));
    }
    const Token name = fToken;
    if (!Next()) return false;
    if (fToken.kind == Token::Kind::kOpen) return ParseCall(name, expr);
    if (name.text == "true" || name.text == "false") {
      expr->kind = Expression::Kind::kBoolean;
      expr->boolean = name.text == "true";
      return true;
    }
    if (name.text.find('.') != std::string::npos) {
      return Error(name.line, "expected '(' after '" + name.text + "'");
    }
    if (fBound.count(name.text) == 0) {
      return Error(name.line, "'" + name.text + "' is not bound by an earlier statement");
    }
    expr->kind = Expression::Kind::kName;
    expr->text = name.text;
    return true;
  }

  // After NAME, at "(". The call sits inside fCallNesting others.
  bool ParseCall(const Token& name, Expression* expr) {
    if (fCallNesting >= kMaxCallNesting) {
      return Error(name.line, "calls nested deeper than " + std::to_string(kMaxCallNesting));
    }
    expr->kind = Expression::Kind::kCall;
    expr->text = name.text;
    ++fCallNesting;
    const bool parsed = ParseArguments(expr);
    --fCallNesting;
    return parsed;
  }

  // After the "(" of a call.
  bool ParseArguments(Expression* expr) {
    if (!Next()) return false;
    if (fToken.kind == Token::Kind::kClose) return Next();
    for (;;) {
      Expression argument;
      if (!ParseExpression(&argument)) return false;
      expr->arguments.push_back(std::move(argument));
      if (fToken.kind == Token::Kind::kClose) return Next();
      if (fToken.kind != Token::Kind::kComma) {
        return Error(fToken.line, "expected ',' or ')', found " + Describe(fToken));
      }
      if (!Next()) return false;
    }
  }

  std::string_view fText;
  size_t fPos = 0;
  int fLine = 1;
  Token fToken;
  std::set<std::string> fBound;
  int fCallNesting = 0;  // the calls whose arguments are being parsed
  int fErrorLine = 0;
  std::string fMessage;
};

}  // namespace

bool ParseScript(std::string_view text, std::vector<Statement>* program, std::string* error) {
  program->clear();
  if (Parser(text).Run(program, error)) return true;
  program->clear();
  return false;
}

}  // namespace zhost
