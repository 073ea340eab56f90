// Runs the built zarnel-run as a user would and checks what it prints and how it exits.
#include <gtest/gtest.h>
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

// Runs zarnel-run with the arguments (already quoted for sh) and stdin from input.
Outcome RunZarnel(const std::string& arguments, const std::string& input = "") {
  // ctest runs tests in parallel processes: the files carry the process id.
  const std::string base = ::testing::TempDir() + "/zarnel_run_" + std::to_string(getpid());
  const std::string in = base + ".in", out = base + ".out", err = base + ".err";
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = Quote(zhost::ExecutableDirectory() + "/zarnel-run") + " " +
                              arguments + " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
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
      {"/nonexistent/script.zs", "zarnel-run: cannot read /nonexistent/script.zs\n"},
      {Quote(HORALUNE_SOURCE_DIR "/examples"),
       "zarnel-run: cannot read " HORALUNE_SOURCE_DIR "/examples\n"},
      // Opens, but reading its first byte fails (even for root).
      {"/proc/self/mem", "zarnel-run: cannot read /proc/self/mem\n"},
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
