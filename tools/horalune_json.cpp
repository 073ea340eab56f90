// horalune-json: checks and converts a document with the module's own JSON reader and writer.
//
//   horalune-json [--keep-order] [--from json|msgpack] [--to json|pretty|msgpack] [FILE|-]
//
// Reads the whole of FILE (standard input for "-" or no FILE) and writes it to standard output:
// compact JSON (the default), indented JSON (two blanks per level) or MessagePack. Without
// --from, input that starts with a MessagePack map or array code is read as MessagePack and
// anything else as JSON text; --from msgpack reads any MessagePack value. Exit status: 0 done;
// 1 the input could not be read (the message and where reading stopped, a 1-based line for
// JSON text or a byte offset for MessagePack, go to standard error), MessagePack input holds
// a string or a key that is not UTF-8 (the library's reader empties the one and drops the
// member of the other; the byte offset of its type code is given), JSON output was asked for a
// document holding a NaN or an infinity, which JSON text has no form for, or the output could
// not be written (nothing is written in the first three cases); 2 usage error.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "Zjson.h"
#include "msgpack_check.h"

namespace {

constexpr char kUsage[] =
    "usage: horalune-json [--keep-order] [--from json|msgpack] [--to json|pretty|msgpack] "
    "[FILE|-]\n"
    "  Reads a JSON or MessagePack document from FILE or standard input and writes it\n"
    "  to standard output.\n"
    "  --keep-order  write object members in the order they were read\n"
    "  --from FORM   json or msgpack (default: MessagePack maps and arrays are detected)\n"
    "  --to FORM     json (compact, the default), pretty (indented) or msgpack\n";

enum class InputForm { kDetect, kJson, kMsgPack };
enum class OutputForm { kCompact, kPretty, kMsgPack };

struct Options {
  bool keepOrder = false;
  InputForm from = InputForm::kDetect;
  OutputForm form = OutputForm::kCompact;
  const char* file = nullptr;  // null or "-": standard input
};

int UsageError(const char* message) {
  std::fprintf(stderr, "horalune-json: %s\n%s", message, kUsage);
  return 2;
}

// Fills options; returns -1 to go on, otherwise the exit status.
int ParseArguments(int argc, char** argv, Options& options) {
  bool filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!filesOnly && std::strcmp(arg, "--") == 0) {
      filesOnly = true;
    } else if (!filesOnly && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!filesOnly && std::strcmp(arg, "--keep-order") == 0) {
      options.keepOrder = true;
    } else if (!filesOnly && std::strcmp(arg, "--from") == 0) {
      if (++i >= argc) return UsageError("--from needs a form: json or msgpack");
      const char* form = argv[i];
      if (std::strcmp(form, "json") == 0) {
        options.from = InputForm::kJson;
      } else if (std::strcmp(form, "msgpack") == 0) {
        options.from = InputForm::kMsgPack;
      } else {
        return UsageError("unknown input form (json or msgpack)");
      }
    } else if (!filesOnly && std::strcmp(arg, "--to") == 0) {
      if (++i >= argc) return UsageError("--to needs a form: json, pretty or msgpack");
      const char* form = argv[i];
      if (std::strcmp(form, "json") == 0) {
        options.form = OutputForm::kCompact;
      } else if (std::strcmp(form, "pretty") == 0) {
        options.form = OutputForm::kPretty;
      } else if (std::strcmp(form, "msgpack") == 0) {
        options.form = OutputForm::kMsgPack;
      } else {
        return UsageError("unknown output form (json, pretty or msgpack)");
      }
    } else if (!filesOnly && arg[0] == '-' && arg[1] != '\0') {
      return UsageError("unknown option");
    } else if (options.file) {
      return UsageError("only one input may be given");
    } else {
      options.file = arg;
    }
  }
  return -1;
}

// Reads the whole stream; false on a read error.
bool ReadAll(std::FILE* in, std::string& out) {
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.append(buffer, n);
  return !std::ferror(in);
}

// The text reader's MessagePack detection: a map or array code first.
bool LooksLikeMsgPack(const std::string& input) {
  if (input.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(input[0]);
  return (first >= 0x80 && first <= 0x9F) || (first >= 0xDC && first <= 0xDF);
}

// The line that refuses a document read from MessagePack which the output cannot carry over.
std::string Refusal(const MsgPackFinding& finding) {
  switch (finding.kind) {
    case MsgPackFinding::kNotUTF8String:
    case MsgPackFinding::kNotUTF8Key:
      return std::string("the document holds a ") +
             (finding.kind == MsgPackFinding::kNotUTF8Key ? "key" : "string") +
             " that is not UTF-8 (byte " + std::to_string(finding.offset) + ")";
    case MsgPackFinding::kNonFinite:
      return std::string("the document holds ") +
             (std::isnan(finding.value) ? "NaN"
              : finding.value < 0       ? "-infinity"
                                        : "infinity") +
             ", which JSON text cannot represent";
    case MsgPackFinding::kNone:
      break;
  }
  return std::string();
}

bool WriteAll(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

int Run(int argc, char** argv) {
  Options options;
  const int status = ParseArguments(argc, argv, options);
  if (status >= 0) return status;
  std::string input;
  const bool fromStdin = !options.file || std::strcmp(options.file, "-") == 0;
  std::FILE* in = fromStdin ? stdin : std::fopen(options.file, "rb");
  if (!in) {
    std::fprintf(stderr, "error: cannot open %s: %s\n", options.file, std::strerror(errno));
    return 1;
  }
  const bool readOk = ReadAll(in, input);
  if (!fromStdin) std::fclose(in);
  if (!readOk) {
    std::fprintf(stderr, "error: cannot read %s\n", fromStdin ? "standard input" : options.file);
    return 1;
  }

  ParserContext ctx;
  ctx.fKeepOrder = options.keepOrder;
  ctx.fDetectMsgPack = options.from == InputForm::kDetect;
  const bool msgPack = options.from == InputForm::kMsgPack ||
                       (options.from == InputForm::kDetect && LooksLikeMsgPack(input));
  // MessagePack strings are taken as they are, and FindUnconvertible below checks them (and
  // the keys, which the reader checks in any case) once, before anything is written.
  ctx.fAllowNonUTF8 = msgPack;
  JsonAutoRefPtr<JsonValue> doc = options.from == InputForm::kMsgPack
                                      ? JsonValue::ReadFromMsgPack(input, &ctx, nullptr)
                                      : JsonValue::ReadFromString(input, &ctx, nullptr);
  if (!doc) {
    if (msgPack) {
      std::fprintf(stderr, "error: %s (byte %zu)\n", ctx.fError.c_str(), ctx.fPos);
    } else {
      std::fprintf(stderr, "error: %s (line %zu)\n", ctx.fError.c_str(), ctx.fLine + 1);
    }
    return 1;
  }

  // The text reader refuses text that is not UTF-8 and numbers beyond a double's range, and
  // has no spelling for NaN, so only MessagePack input is looked at.
  if (msgPack) {
    const MsgPackFinding finding = FindUnconvertible(input, options.form != OutputForm::kMsgPack);
    if (finding.kind != MsgPackFinding::kNone) {
      std::fprintf(stderr, "error: %s\n", Refusal(finding).c_str());
      return 1;
    }
  }

  std::string output;
  if (options.form == OutputForm::kMsgPack) {
    if (!doc->WriteToMsgPack(output)) {
      std::fputs("error: the document is too large for MessagePack\n", stderr);
      return 1;
    }
  } else {
    if (options.form == OutputForm::kPretty) {
      doc->WriteToStringPretty(output, "  ", "\n");
    } else {
      doc->WriteToString(output);
    }
    output.push_back('\n');
  }
  if (!WriteAll(output)) {
    std::fprintf(stderr, "error: cannot write the output\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("error: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
  } catch (...) {
    std::fputs("error: unexpected failure\n", stderr);
  }
  return 1;
}
