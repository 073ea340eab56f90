// zarnel-run: runs a script through the stand-in host with a module loaded.
//
//   zarnel-run [--module PATH] [--now SECONDS[.mmm]] [--tz TZ] (-e TEXT | [--] FILE | -)
//   zarnel-run [--module PATH] (--info | --definition | --declarations)
//   zarnel-run (--help | -h)
//
// "--" ends the options: every argument after it is a script file name, even one that starts
// with '-' ("-" still reads standard input).
//
// Exit status: 0 when no call raised an error or returned a non-zero status, 1 when one
// did, 2 for a usage error, a script that cannot be read, a module that does not load or a
// script that does not parse. Output that could not be written, to standard output ("cannot
// write the output" on standard error) or to standard error, turns a status of 0 into 1.
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "host.h"
#include "script.h"
#include "script_run.h"
#include "zhost.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: zarnel-run [--module PATH] [--now SECONDS[.mmm]] [--tz TZ] (-e TEXT | [--] FILE | -)\n"
    "       zarnel-run [--module PATH] (--info | --definition | --declarations)\n"
    "       zarnel-run (--help | -h)\n";

enum class Mode { kScript, kInfo, kDefinition, kDeclarations };

struct Options {
  std::string module;
  bool pinned = false;
  int64_t seconds = 0;
  int milliseconds = 0;
  bool hasTz = false;
  std::string tz;
  Mode mode = Mode::kScript;
  bool hasMode = false;
  std::string modeFlag;  // the option that chose the mode
  bool hasSource = false;
  bool inlineText = false;  // -e
  std::string source;       // the text of -e, or a file name, or "-"
};

// SECONDS[.mmm]: decimal digits, then optionally "." and one to three digits of the second.
bool ParseNow(const std::string& text, int64_t* seconds, int* milliseconds) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  auto allDigits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  // At most 15 digits, so that the instant in milliseconds fits in 64 bits.
  if (whole.empty() || whole.size() > 15 || !allDigits(whole)) return false;
  if (dot != std::string::npos &&
      (fraction.empty() || fraction.size() > 3 || !allDigits(fraction))) {
    return false;
  }
  *seconds = std::stoll(whole);
  *milliseconds = fraction.empty() ? 0 : std::stoi((fraction + "00").substr(0, 3));
  return true;
}

int Usage(const std::string& message) {
  std::cerr << "zarnel-run: " << message << '\n' << kUsage;
  return kExitUsage;
}

// Returns -1 when the options are sound, else the exit status after printing the fault.
int ParseOptions(int argc, char** argv, Options* options) {
  bool filesOnly = false;  // after "--"
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    auto setMode = [&](Mode mode) {
      if (options->hasMode) return false;
      options->mode = mode;
      options->hasMode = true;
      options->modeFlag = arg;
      return true;
    };
    auto setSource = [&] {
      if (options->hasSource) return false;
      options->hasSource = true;
      return true;
    };
    std::string text;
    if (filesOnly || arg == "-" || arg.empty() || arg[0] != '-') {
      if (!setSource()) return Usage("give one script");
      options->source = arg;
    } else if (arg == "--") {
      filesOnly = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--module") {
      if (!value(&options->module)) return Usage("--module needs a path");
    } else if (arg == "--now") {
      if (!value(&text) || !ParseNow(text, &options->seconds, &options->milliseconds)) {
        return Usage("--now needs SECONDS[.mmm]");
      }
      options->pinned = true;
    } else if (arg == "--tz") {
      if (!value(&options->tz)) return Usage("--tz needs a time zone");
      options->hasTz = true;
    } else if (arg == "--info" || arg == "--definition" || arg == "--declarations") {
      const Mode mode = arg == "--info"         ? Mode::kInfo
                        : arg == "--definition" ? Mode::kDefinition
                                                : Mode::kDeclarations;
      if (!setMode(mode)) return Usage("give one of --info, --definition, --declarations");
    } else if (arg == "-e") {
      if (!setSource()) return Usage("give one script");
      options->inlineText = true;
      if (!value(&options->source)) return Usage("-e needs the script text");
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (options->hasMode && options->hasSource)
    return Usage("a script cannot go with " + options->modeFlag);
  if (!options->hasMode && !options->hasSource) return Usage("no script given");
  if (options->module.empty()) options->module = zhost::ModuleBesideExecutable();
  return -1;
}

// Appends the whole stream to text; false on a read error, with reason set to its errno.
bool ReadAll(std::FILE* in, std::string* text, int* reason) {
  char buffer[65536];
  size_t n;
  do {
    n = std::fread(buffer, 1, sizeof buffer, in);
    if (std::ferror(in)) {
      *reason = errno;  // of the read that failed, before anything else can change it
      return false;
    }
    text->append(buffer, n);
  } while (n > 0);
  return true;
}

// The script text of -e, of a file, or of standard input for "-". False for anything that
// cannot be read whole, with reason set to the errno of the failure: a missing or unreadable
// file, a directory, a read error part way, no memory for the text (ENOMEM). Throws nothing.
bool ReadSource(const Options& options, std::string* text, int* reason) {
  try {
    if (options.inlineText) {
      *text = options.source;
      return true;
    }
    if (options.source == "-") return ReadAll(stdin, text, reason);
    struct Close {
      void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const std::unique_ptr<std::FILE, Close> file(std::fopen(options.source.c_str(), "rb"));
    if (file == nullptr) {
      *reason = errno;
      return false;
    }
    return ReadAll(file.get(), text, reason);
  } catch (...) {
    *reason = ENOMEM;
    return false;
  }
}

int PrintModule(const Options& options, const zhost::Module& module) {
  switch (options.mode) {
    case Mode::kInfo:
      for (const auto& entry : module.Description()) {
        std::cout << entry.name << '=' << entry.value << '\n';
      }
      break;
    case Mode::kDefinition:
      std::cout << module.Definition();
      break;
    case Mode::kDeclarations:
      for (const zhost::Declaration& decl : module.Declarations()) {
        std::cout << zhost::FormatDeclaration(decl).substr(1) << '\n';
      }
      break;
    case Mode::kScript:
      break;
  }
  return 0;
}

// Everything of a run but the check that its output was written; returns the exit status.
int Run(int argc, char** argv) {
  Options options;
  const int fault = ParseOptions(argc, argv, &options);
  if (fault >= 0) return fault;

  // The time zone and the clock are set before the module loads, so that its static
  // initialisation already sees them.
  if (options.hasTz) {
    setenv("TZ", options.tz.c_str(), 1);
    tzset();
  }
  if (options.pinned) zhost::PinClock(options.seconds, options.milliseconds);

  std::string script;
  int reason = 0;
  if (!options.hasMode && !ReadSource(options, &script, &reason)) {
    std::cerr << "zarnel-run: cannot read " << options.source << ": " << std::strerror(reason)
              << '\n';
    return kExitUsage;
  }

  zhost::Host host;
  std::string error;
  const zhost::Module* module = host.Load(options.module, &error);
  if (module == nullptr) {
    std::cerr << "zarnel-run: " << error << '\n';
    return kExitUsage;
  }
  if (options.hasMode) return PrintModule(options, *module);

  std::vector<zhost::Statement> program;
  auto context = host.NewContext();
  zhost::ScriptRunner runner(host, *context, std::cout, std::cerr);
  if (!zhost::ParseScript(script, &program, &error) || !runner.Check(program, &error)) {
    std::cerr << error << '\n';
    return kExitUsage;
  }
  return runner.Run(program) ? 0 : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  int status = Run(argc, argv);
  // Standard output is buffered: a full device or a closed descriptor may show only when it
  // is flushed, so every path flushes it here and looks at what every write left behind.
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "zarnel-run: cannot write the output\n";
    if (status == 0) status = kExitFailed;
  }
  // A failure on standard error can only show in the exit status.
  std::cerr.flush();
  if ((!std::cerr || std::ferror(stderr)) && status == 0) status = kExitFailed;
  return status;
}
