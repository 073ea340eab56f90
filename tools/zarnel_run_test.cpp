// Runs the built zarnel-run as a user would and checks what it prints and how it exits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Single-quotes text for sh.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs zarnel-run with the arguments (already quoted for sh) and stdin from input. The
// redirections (sh text, such as ">/dev/full" or "2>&-") come after those of stdin, stdout and
// stderr and so replace them; a stream sent elsewhere reads back empty.
Outcome RunZarnel(const std::string& arguments, const std::string& input = "",
                  const std::string& redirections = "") {
  // ctest runs tests in parallel processes: the files carry the process id.
  const std::string base = ::testing::TempDir() + "/zarnel_run_" + std::to_string(getpid());
  const std::string in = base + ".in", out = base + ".out", err = base + ".err";
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = Quote(zhost::ExecutableDirectory() + "/zarnel-run") + " " +
                              arguments + " <" + Quote(in) + " >" + Quote(out) + " 2>" +
                              Quote(err) + " " + redirections;
  const int status = std::system(command.c_str());
  Outcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadFile(out);
  outcome.err = ReadFile(err);
  for (const std::string& file : {in, out, err}) std::remove(file.c_str());
  return outcome;
}

TEST(ZarnelRun, RunsTheNewcomersLine) {
  const Outcome o = RunZarnel(
      "-e " + Quote("t = Horalune.CreateFromMilliseconds(1500); ToString(t); ToStringInMs(t); "
                    "Horalune.GetTimestamp(\"x\")"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out, "2\n1500\n");
  EXPECT_EQ(o.err, "status 0x00010002: parameter 1 wrong type\n");
}

TEST(ZarnelRun, ChecksTimeRangesAtEveryOffset) {
  const struct {
    const char* now;
    const char* script;
    const char* out;
  } kCases[] = {
      // 01:00:00 UTC: a number is the seconds of that day only, never of the day after.
      {"1709600400",
       "Horalune.TimeIsInRange(\"3600\"); Horalune.TimeIsInRange(\"90000\"); "
       "Horalune.TimeIsInRange(\"86400-100000\"); Horalune.TimeIsInRange(\"90000-90000\")",
       "true\nfalse\nfalse\nfalse\n"},
      // 25 hours east and west: 02:00:00 the next day, 00:00:00 the day before.
      {"1709600400",
       "Horalune.MinutesEastFromUTC(1500); Horalune.TimeIsInRange(\"00:00:00-23:59:59\"); "
       "Horalune.TimeIsInRange(\"02:00:00\"); Horalune.TimeIsInRange(\"23:00:00-01:59:59\")",
       "true\ntrue\nfalse\n"},
      {"1709600400",
       "Horalune.MinutesEastFromUTC(-1500); Horalune.TimeIsInRange(\"00:00:00-23:59:59\"); "
       "Horalune.TimeIsInRange(\"23:00:00-00:00:00\"); Horalune.TimeIsInRange(\"00:00:01\")",
       "true\ntrue\nfalse\n"},
      // The largest offsets, read as the ends of the signed 32-bit range of seconds.
      {"4000000000",
       "Horalune.MinutesEastFromUTC(2147483647); Horalune.TimeIsInRange(\"10:20:47\"); "
       "Horalune.TimeIsInRange(\"22:00:00-10:20:46\")",
       "true\nfalse\n"},
      {"4000000000",
       "Horalune.MinutesEastFromUTC(-2147483648); Horalune.TimeIsInRange(\"03:52:32\"); "
       "Horalune.TimeIsInRange(\"22:00:00-03:52:32\")",
       "true\ntrue\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    const Outcome o = RunZarnel(std::string("--now ") + c.now + " -e " + Quote(c.script));
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, c.out);
  }
}

// The lines of count reports of the conversion's "Can't convert given timestamp".
std::string CantConvertReports(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "error: Horalune Error.Zarnel.InvalidArgument: Can't convert given timestamp\n";
  }
  return lines;
}

// Year 2147483647 is the last one written. Past it every text is refused with the conversion's
// error: for a count a script passes, for one that arithmetic carried there, in local time.
// (Script numbers near 2^56 are multiples of 8: 67767976233532792 is 23:59:52 of the last day.)
TEST(ZarnelRun, WritesYearsUpTo2147483647AndRefusesLaterOnes) {
  const Outcome o = RunZarnel(
      "-e " + Quote("Horalune.TimestampToISOString(67767976233532792)\n"
                    "Horalune.TimestampToGMTString(67767976233532792)\n"
                    "Horalune.TimestampToISOString(67767976233532800)\n"
                    "Horalune.TimestampToGMTString(67767976233532800)\n"
                    "t = Horalune.CreateFromSeconds(67767976233532792)\n"
                    "Horalune.AddSeconds(t, 7); Horalune.ToISOString(t)\n"
                    "Horalune.AddSeconds(t, 1); Horalune.ToISOString(t); ToString(t)\n"
                    "Horalune.MinutesEastFromUTC(60)\n"
                    "Horalune.TimestampToLocalString(\"%F %T %z\", 67767976233529192)\n"
                    "Horalune.TimestampToLocalString(\"%F %T %z\", 67767976233529200)\n"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out,
            "2147483647-12-31 23:59:52\n"
            "Tue, 31 December 2147483647 23:59:52 GMT\n"
            "\n"
            ",    GMT\n"
            "2147483647-12-31 23:59:59\n"
            "\n"
            "67767976233532800\n"
            "2147483647-12-31 23:59:52 +0100\n"
            "\n");
  EXPECT_EQ(o.err, CantConvertReports(7));
}

// The last two days of year 2147483647 lie in ISO week 1 of year 2147483648: there a format that
// writes the week-based year is refused with the conversion's error, in UTC and in local time
// (67767976233360000 is 12-30 00:00:00 UTC, 67767976233446400 is 12-31 00:00:00 UTC).
TEST(ZarnelRun, RefusesTheWeekBasedYearPast2147483647) {
  const Outcome o = RunZarnel(
      "-e " + Quote("Horalune.TimestampWithFormatToGMTString(\"%F %G %g %V\", 67767976233359992)\n"
                    "Horalune.TimestampWithFormatToGMTString(\"%F %G %g %V\", 67767976233360000)\n"
                    "Horalune.TimestampToString(\"%F %G %g %V\", 67767976233446400, true, false)\n"
                    "Horalune.TimestampWithFormatToGMTString(\"%F %V\", 67767976233446400)\n"
                    "Horalune.MinutesEastFromUTC(60)\n"
                    "Horalune.TimestampToLocalString(\"%F %g\", 67767976233356392)\n"
                    "Horalune.TimestampToLocalString(\"%F %g\", 67767976233356400)\n"));
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out,
            "2147483647-12-29 2147483647 47 52\n"
            "\n"
            "\n"
            "2147483647-12-31 01\n"
            "2147483647-12-29 47\n"
            "\n");
  EXPECT_EQ(o.err, CantConvertReports(3));
}

TEST(ZarnelRun, RunsTheTourAndScriptsFromAFileOrStdin) {
  const Outcome tour = RunZarnel(Quote(std::string(HORALUNE_SOURCE_DIR) + "/examples/tour.zs"));
  EXPECT_EQ(tour.exitCode, 0) << tour.err;
  EXPECT_EQ(tour.err, "");
  EXPECT_EQ(tour.out.rfind("<Horalune.Timestamp>\n1709646300\n", 0), 0u) << tour.out;

  const Outcome piped = RunZarnel("-", "t = Horalune.CreateFromSeconds(3)\nToStringInMs(t)\n");
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, "3000\n");
}

TEST(ZarnelRun, RefusesScriptsThatDoNotParseAndBadUsage) {
  const struct {
    std::string arguments;
    const char* errStart;
  } kCases[] = {
      {"-e 'ToString(t)'", "1: 't' is not bound by an earlier statement\n"},
      {"-e '\nx = ('", "2: expected an expression, found '('\n"},
      {"-e 'Horalune.Nothing(1)'", "1: no function named Horalune.Nothing\n"},
      {"", "zarnel-run: no script given\n"},
      {"--now 12.3456 -e 1", "zarnel-run: --now needs SECONDS[.mmm]\n"},
      {"--info -e 1", "zarnel-run: a script cannot go with --info\n"},
      {"--module /nonexistent/libX.so -e 1", "zarnel-run: /nonexistent/libX.so"},
      {"/nonexistent/script.zs",
       "zarnel-run: cannot read /nonexistent/script.zs: No such file or directory\n"},
      {Quote(HORALUNE_SOURCE_DIR "/examples"),
       "zarnel-run: cannot read " HORALUNE_SOURCE_DIR "/examples: Is a directory\n"},
      // Opens, but reading its first byte fails (even for root).
      {"/proc/self/mem", "zarnel-run: cannot read /proc/self/mem: Input/output error\n"},
      {"-e " + Quote("1\nHoralune.TimestampToISOString(1" + std::string(309, '0') + ")"),
       "2: number beyond the range of a double\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = RunZarnel(c.arguments);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind(c.errStart, 0), 0u) << o.err;
  }

  const Outcome directoryAsStdin = RunZarnel("-", "", "<" + Quote(HORALUNE_SOURCE_DIR "/examples"));
  EXPECT_EQ(directoryAsStdin.exitCode, 2);
  EXPECT_EQ(directoryAsStdin.err, "zarnel-run: cannot read -: Is a directory\n");
}

// name(name(...name(inner)...)) with count calls of name.
std::string NestedCalls(const std::string& name, int count, const std::string& inner) {
  std::string text;
  for (int i = 0; i < count; ++i) text += name + "(";
  return text + inner + std::string(count, ')');
}

// Calls nest up to 512 deep; a script that nests them deeper is refused before any name is
// checked.
TEST(ZarnelRun, RefusesCallsNestedPastTheBound) {
  const std::string five = "Horalune.CreateFromSeconds(5)";
  const Outcome deepest =
      RunZarnel("-", "x = " + NestedCalls("host.clone", 511, five) + "\nToStringInMs(x)\n");
  EXPECT_EQ(deepest.exitCode, 0) << deepest.err;
  EXPECT_EQ(deepest.out, "5000\n");
  EXPECT_EQ(deepest.err, "");

  for (const std::string& script : {"x = " + NestedCalls("host.clone", 512, five),
                                    NestedCalls("Horalune.Nothing", 100000, "1")}) {
    SCOPED_TRACE(script.substr(0, 40));
    const Outcome o = RunZarnel("-", script);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "1: calls nested deeper than 512\n");
  }
}

// "--" ends the options, so a script file may have a name that looks like one.
TEST(ZarnelRun, TakesTheArgumentsAfterDoubleDashAsTheScript) {
  const std::string tour = Quote(HORALUNE_SOURCE_DIR "/examples/tour.zs");
  const Outcome afterDashes = RunZarnel("-- " + tour);
  EXPECT_EQ(afterDashes.exitCode, 0) << afterDashes.err;
  EXPECT_EQ(afterDashes.out, RunZarnel(tour).out);

  // A file named --info, in a directory of its own made the working one for a relative name.
  const std::string dir = ::testing::TempDir() + "/zarnel_run_dashes_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::ofstream(dir + "/--info") << "ToStringInMs(Horalune.CreateFromSeconds(3))\n";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const struct {
    const char* arguments;
    int exitCode;
    const char* out;
    const char* errStart;
  } kCases[] = {
      {"-- --info", 0, "3000\n", ""},
      {"-- -", 0, "1\n", ""},  // standard input, which holds "1"
      {"-- -e", 2, "", "zarnel-run: cannot read -e: No such file or directory\n"},
      {"-- --info --info", 2, "", "zarnel-run: give one script\n"},
      {"--info -- --info", 2, "", "zarnel-run: a script cannot go with --info\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = RunZarnel(c.arguments, "1\n");
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err.rfind(c.errStart, 0), 0u) << o.err;
  }
  EXPECT_EQ(chdir(cwd), 0);
  std::remove((dir + "/--info").c_str());
  rmdir(dir.c_str());
}

// Output that cannot be written, to a full device or a closed descriptor, turns exit 0 into 1; a
// run that failed otherwise keeps its status. On stderr it can only show in the exit status.
TEST(ZarnelRun, FailsWhenItsOutputCannotBeWritten) {
  const std::string tour = Quote(HORALUNE_SOURCE_DIR "/examples/tour.zs");
  const char kCannotWrite[] = "zarnel-run: cannot write the output\n";
  const struct {
    std::string arguments;
    const char* redirections;
    int exitCode;
    std::string err;
  } kCases[] = {
      {tour, ">/dev/full", 1, kCannotWrite},
      {"--info", ">/dev/full", 1, kCannotWrite},
      {"--definition", ">/dev/full", 1, kCannotWrite},
      {"--declarations", ">/dev/full", 1, kCannotWrite},
      {"--help", ">/dev/full", 1, kCannotWrite},
      {tour, ">&-", 1, kCannotWrite},
      {"--help", ">&-", 1, kCannotWrite},
      {tour, ">/dev/full 2>/dev/full", 1, ""},
      {"--help", ">&- 2>&-", 1, ""},
      // A call that failed keeps 1, a usage error 2.
      {"-e " + Quote("1; Horalune.GetTimestamp(\"x\")"), ">/dev/full", 1,
       "status 0x00010002: parameter 1 wrong type\n" + std::string(kCannotWrite)},
      {"", "2>/dev/full", 2, ""},
      // Output that went where it was sent.
      {tour, ">/dev/null", 0, ""},
      {"--help", ">/dev/null 2>/dev/full", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments + " " + c.redirections);
    const Outcome o = RunZarnel(c.arguments, "", c.redirections);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(ZarnelRun, PrintsTheUsageOnRequest) {
  // The usage that follows the message of a usage error.
  const std::string refusal = RunZarnel("").err;
  const std::string usage = refusal.substr(refusal.find('\n') + 1);
  ASSERT_EQ(usage.rfind("usage: zarnel-run ", 0), 0u) << refusal;
  for (const char* arguments : {"--help", "-h", "--info -h"}) {
    SCOPED_TRACE(arguments);
    const Outcome o = RunZarnel(arguments);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, usage);
    EXPECT_EQ(o.err, "");
  }
}

TEST(ZarnelRun, PrintsTheModuleDescription) {
  const Outcome info = RunZarnel("--info");
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_EQ(
      info.out.rfind("GetModuleVersion=1.6.0.0\nGetSupportedPlatforms=linux,mac,windows\n", 0), 0u);
  EXPECT_EQ(std::count(info.out.begin(), info.out.end(), '\n'), 15);

  // The text verbatim, without a newline of its own; --info ends with the same text.
  const Outcome definition = RunZarnel("--definition");
  EXPECT_EQ(definition.exitCode, 0);
  EXPECT_EQ(definition.out.size(), 5758u);
  EXPECT_EQ(definition.out.rfind(" TYPE Horalune.Timestamp : ", 0), 0u);
  const std::string lastLine = "\nGetModuleDefinition=" + definition.out + "\n";
  ASSERT_GE(info.out.size(), lastLine.size());
  EXPECT_EQ(info.out.substr(info.out.size() - lastLine.size()), lastLine);

  const Outcome declarations = RunZarnel("--declarations");
  EXPECT_EQ(declarations.exitCode, 0);
  EXPECT_EQ(std::count(declarations.out.begin(), declarations.out.end(), '\n'), 66);
  EXPECT_EQ(declarations.out.rfind(
                "TYPE Horalune.Timestamp : zarnel_module_CreateTimestamp : NOTTHREADSAFE\n"
                "FUNCTION Horalune.Timestamp Horalune.Milliseconds (NUMBER) : "
                "zarnel_module_Milliseconds\n",
                0),
            0u);
}

TEST(ZarnelRun, PinsTheClockAndSetsTheTimeZoneThatTheModuleReads) {
  const Outcome now = RunZarnel("--module " + Quote(FAKE_MODULE_PATH) + " --now 1709646300.25 -e " +
                                Quote("Fake.Now()"));
  EXPECT_EQ(now.exitCode, 0) << now.err;
  EXPECT_EQ(now.out, "1709646300250\n");

  // A POSIX rule needs no time-zone database: five hours west of UTC, no daylight saving.
  const Outcome zone = RunZarnel("--tz EST5 -e " + Quote("Horalune.GetLocalTimezoneOffset()"));
  EXPECT_EQ(zone.exitCode, 0) << zone.err;
  EXPECT_EQ(zone.out, "-18000\n");
}

}  // namespace
