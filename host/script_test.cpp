#include "script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "host.h"
#include "script_run.h"

namespace zhost {
namespace {

TEST(ParseScript, ReadsStatementsAndExpressions) {
  std::vector<Statement> program;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# a tour\n"
                  "t = A.Make(-3.9, \"q\\\"\\\\\\n\\t\\x41\", true) ; ToString(t)\n"
                  "\n"
                  "  false # trailing comment\n"
                  "f()",
                  &program, &error))
      << error;
  ASSERT_EQ(program.size(), 4u);

  const Statement& first = program[0];
  EXPECT_EQ(first.line, 2);
  EXPECT_EQ(first.target, "t");
  EXPECT_EQ(first.value.kind, Expression::Kind::kCall);
  EXPECT_EQ(first.value.text, "A.Make");
  ASSERT_EQ(first.value.arguments.size(), 3u);
  EXPECT_EQ(first.value.arguments[0].kind, Expression::Kind::kNumber);
  EXPECT_EQ(first.value.arguments[0].number, -3.9);
  EXPECT_EQ(first.value.arguments[1].kind, Expression::Kind::kString);
  EXPECT_EQ(first.value.arguments[1].text, "q\"\\\n\tA");
  EXPECT_EQ(first.value.arguments[2].kind, Expression::Kind::kBoolean);
  EXPECT_TRUE(first.value.arguments[2].boolean);

  EXPECT_EQ(program[1].line, 2);
  EXPECT_TRUE(program[1].target.empty());
  ASSERT_EQ(program[1].value.arguments.size(), 1u);
  EXPECT_EQ(program[1].value.arguments[0].kind, Expression::Kind::kName);
  EXPECT_EQ(program[1].value.arguments[0].text, "t");

  EXPECT_EQ(program[2].line, 4);
  EXPECT_EQ(program[2].value.kind, Expression::Kind::kBoolean);
  EXPECT_EQ(program[3].line, 5);
  EXPECT_TRUE(program[3].value.arguments.empty());

  EXPECT_TRUE(ParseScript("", &program, &error));
  EXPECT_TRUE(program.empty());
  ASSERT_TRUE(ParseScript("1709646300", &program, &error));
  EXPECT_EQ(program[0].value.number, 1709646300);
}

TEST(ParseScript, RefusesWithTheLineAndTheFault) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"f(", "1: expected an expression, found the end of the script"},
      {"f(1\n, 2)", "1: expected ',' or ')', found the end of the statement"},
      {"\n\nf(1 2)", "3: expected ',' or ')', found a number"},
      {"x", "1: 'x' is not bound by an earlier statement"},
      {"f(x); x = 1", "1: 'x' is not bound by an earlier statement"},
      {"A.B", "1: expected '(' after 'A.B'"},
      {"A. B()", "1: expected a name after '.'"},
      {"A.B = 1", "1: cannot assign to 'A.B'"},
      {"true = 1", "1: cannot assign to 'true'"},
      {"x = ", "1: expected an expression, found the end of the script"},
      {"1 2", "1: expected the end of the statement, found a number"},
      {"\"abc", "1: unterminated string"},
      {"\"ab\nc\"", "1: unterminated string"},
      {"\"\\q\"", "1: unknown escape \\q"},
      {"\"\\x4\"", "1: expected two hex digits after \\x"},
      {"-", "1: expected a digit after '-'"},
      {"1.", "1: expected a digit after '.'"},
      {"1e5", "1: unexpected 'e' after a number"},
      {"f(1) @", "1: unexpected character '@'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<Statement> program(1);
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, &program, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(program.empty());
  }
}

// Literals have no exponent, so the edges of a double are written out digit by digit.
TEST(ParseScript, ReadsNumbersToTheNearestDoubleAndRefusesThoseBeyondItsRange) {
  const std::string max =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
      "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
      "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
      "168738177180919299881250404026184124858368";
  const struct {
    std::string text;
    double number;
  } kReads[] = {
      {"17" + std::string(307, '0'), 1.7e308},
      {"-17" + std::string(307, '0'), -1.7e308},
      {max, std::numeric_limits<double>::max()},
      {"-" + max + ".0", std::numeric_limits<double>::lowest()},
      // Below the smallest subnormal: zero, with the literal's sign.
      {"0." + std::string(400, '0') + "1", 0.0},
      {"-0." + std::string(400, '0') + "1", -0.0},
      {"0." + std::string(323, '0') + "5", std::numeric_limits<double>::denorm_min()},
  };
  for (const auto& c : kReads) {
    SCOPED_TRACE(c.text);
    std::vector<Statement> program;
    std::string error;
    ASSERT_TRUE(ParseScript(c.text, &program, &error)) << error;
    ASSERT_EQ(program.size(), 1u);
    EXPECT_EQ(program[0].value.number, c.number);
    EXPECT_EQ(std::signbit(program[0].value.number), std::signbit(c.number));
  }

  const struct {
    std::string text;
    const char* error;
  } kRefusals[] = {
      {"1" + std::string(309, '0'), "1: number beyond the range of a double"},
      {"f(1)\nf(2, -1" + std::string(309, '0') + ")", "2: number beyond the range of a double"},
      // Past the halfway point between the largest double and the next power of two.
      {"17976931348623159" + std::string(292, '0') + ".5",
       "1: number beyond the range of a double"},
      {"00" + std::string(400, '9') + ".0", "1: number beyond the range of a double"},
  };
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.text);
    std::vector<Statement> program(1);
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, &program, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(program.empty());
  }
}

// f(f(...f(1)...)) with count calls, nested count deep.
std::string NestedCalls(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "f(";
  return text + "1" + std::string(count, ')');
}

TEST(ParseScript, RefusesCallsNestedPastTheBound) {
  const std::string deepest = NestedCalls(kMaxCallNesting);
  std::vector<Statement> program;
  std::string error;
  ASSERT_TRUE(ParseScript(deepest, &program, &error)) << error;
  ASSERT_EQ(program.size(), 1u);
  int calls = 0;
  for (const Expression* e = &program[0].value; e->kind == Expression::Kind::kCall;
       e = &e->arguments[0]) {
    ASSERT_EQ(e->arguments.size(), 1u);
    ++calls;
  }
  EXPECT_EQ(calls, kMaxCallNesting);
  // The bound counts a call and those around it, not those beside it or in other statements.
  const std::string below = NestedCalls(kMaxCallNesting - 1);
  EXPECT_TRUE(
      ParseScript("f(" + below + ", " + below + "); " + deepest + "\n" + deepest, &program, &error))
      << error;

  const struct {
    std::string text;
    const char* error;
  } kRefusals[] = {
      {NestedCalls(kMaxCallNesting + 1), "1: calls nested deeper than 512"},
      {deepest + "\nx = 1\ng(" + deepest + ")", "3: calls nested deeper than 512"},
      {NestedCalls(100000), "1: calls nested deeper than 512"},
  };
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.text.substr(0, 40));
    program.resize(1);
    EXPECT_FALSE(ParseScript(c.text, &program, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(program.empty());
  }
}

TEST(FormatNumber, IntegersBelowTwoToThe64ElseShortestRoundTrip) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {0, "0"},
      {-0.0, "0"},
      {2, "2"},
      {-3, "-3"},
      {1709646300, "1709646300"},
      {18446744073709549568.0, "18446744073709549568"},  // the largest double below 2^64
      {-18446744073709549568.0, "-18446744073709549568"},
      {18446744073709551616.0, "18446744073709551616"},  // 2^64, by to_chars
      {1.5, "1.5"},
      {-3.9, "-3.9"},
      {0.1, "0.1"},
      {1e20, "1e+20"},  // integral, but beyond 2^64
      {1e300, "1e+300"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
  EXPECT_EQ(FormatNumber(std::nan("")), "nan");
}

TEST(DescribeStatus, NamesTheParameterAndReason) {
  EXPECT_EQ(DescribeStatus(0x00010001), "parameter 1 missing");
  EXPECT_EQ(DescribeStatus(0x00020002), "parameter 2 wrong type");
  EXPECT_EQ(DescribeStatus(0x00030004), "parameter 3 no object");
  EXPECT_EQ(DescribeStatus(Zarnel::kStatusCallFailed), "parameter 0 reason 65535");
}

class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_NE(host.Load(FAKE_MODULE_PATH, &error), nullptr) << error;
    ctx = host.NewContext();
  }

  // Parses, checks and runs the script; returns whether it ran without a fault.
  bool Run(const std::string& script) {
    std::vector<Statement> program;
    std::string error;
    if (!ParseScript(script, &program, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    ScriptRunner runner(host, *ctx, out, err);
    if (!runner.Check(program, &error)) {
      err << error << '\n';
      return false;
    }
    return runner.Run(program);
  }

  Host host;
  AutoRefPtr<Context> ctx;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ScriptRunnerTest, PrintsEveryValueStatement) {
  EXPECT_TRUE(
      Run("t = Fake.Make(2); u = host.clone(t)\n"
          "Fake.Value(t); t; host.typename(t); host.typename(\"a\"); host.typename(1)\n"
          "host.less(t, Fake.Make(3)); host.less(Fake.Make(3), t)\n"
          "Fake.Value(u); \"a\\x00b\"; true; 0.25"));
  using namespace std::string_literals;
  EXPECT_EQ(out.str(),
            "2\n<Fake.Thing>\nFake.Thing\nSTRING\nNUMBER\ntrue\nfalse\n2\na\0b\ntrue\n0.25\n"s);
  EXPECT_EQ(err.str(), "");
  // The runner has let go of its bindings, the clone included.
  EXPECT_EQ(host.LiveObjects(), 0);
}

TEST_F(ScriptRunnerTest, ReportsErrorsAndStatusWordsAndGoesOn) {
  EXPECT_FALSE(
      Run("Fake.Raise(\"100% wrong\")\n"
          "t = Fake.Value(\"x\")\n"
          "Fake.Value(t)\n"
          "host.clone(1)\n"
          "Fake.Make(1)"));
  EXPECT_EQ(out.str(), "<Fake.Thing>\n");
  EXPECT_EQ(err.str(),
            "error: Fake Error.Fake.Raised: 100% wrong\n"
            "status 0x00010002: parameter 1 wrong type\n"
            "3: 't' has no value: its assignment failed\n"
            "4: host.clone needs custom objects\n");
}

TEST_F(ScriptRunnerTest, CheckRefusesUnknownNamesAndProcedureValues) {
  const struct {
    const char* script;
    const char* error;
  } kCases[] = {
      {"Fake.Nothing()", "1: no function named Fake.Nothing\n"},
      {"x = Fake.Raise(\"a\")", "1: Fake.Raise is a procedure and gives no value\n"},
      {"\nFake.Value(Fake.Raise(\"a\"))", "2: Fake.Raise is a procedure and gives no value\n"},
      {"host.less(1)", "1: host.less takes 2 arguments\n"},
      {"host.clone()", "1: host.clone takes 1 argument\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    err.str("");
    EXPECT_FALSE(Run(c.script));
    EXPECT_EQ(err.str(), c.error);
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace zhost
