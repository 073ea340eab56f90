#include "definition.h"

#include <gtest/gtest.h>

namespace zhost {
namespace {

Declaration Make(DeclarationKind kind, std::string result, std::string name,
                 std::vector<std::string> params, ParameterForm form, std::string exportName) {
  Declaration d;
  d.kind = kind;
  d.resultType = std::move(result);
  d.name = std::move(name);
  d.parameterTypes = std::move(params);
  d.form = form;
  d.exportName = std::move(exportName);
  return d;
}

TEST(ParseDefinition, AcceptsEveryDeclarationFormAndFormatsItBack) {
  const struct {
    const char* text;
    Declaration expected;
  } kCases[] = {
      {" TYPE Horalune.Timestamp : zarnel_module_CreateTimestamp : NOTTHREADSAFE",
       Make(DeclarationKind::kType, "", "Horalune.Timestamp", {}, ParameterForm::kNone,
            "zarnel_module_CreateTimestamp")},
      {" FUNCTION Horalune.Timestamp Horalune.Milliseconds (NUMBER) : zarnel_module_Milliseconds",
       Make(DeclarationKind::kFunction, "Horalune.Timestamp", "Horalune.Milliseconds", {"NUMBER"},
            ParameterForm::kList, "zarnel_module_Milliseconds")},
      {" FUNCTION NUMBER Horalune.DayOfMonth () : zarnel_module_DayOfMonth",
       Make(DeclarationKind::kFunction, "NUMBER", "Horalune.DayOfMonth", {},
            ParameterForm::kContextOnly, "zarnel_module_DayOfMonth")},
      {" FUNCTION NUMBER Horalune.ToNumber() : zarnel_module_ToNumber",
       Make(DeclarationKind::kFunction, "NUMBER", "Horalune.ToNumber", {}, ParameterForm::kNone,
            "zarnel_module_ToNumber")},
      {" FUNCTION STRING ToString (Horalune.Timestamp) : zarnel_module_TimestampPtrToString",
       Make(DeclarationKind::kFunction, "STRING", "ToString", {"Horalune.Timestamp"},
            ParameterForm::kList, "zarnel_module_TimestampPtrToString")},
      {" FUNCTION STRING Horalune.TimestampToString (STRING,NUMBER,BOOLEAN,BOOLEAN) : "
       "zarnel_module_TimestampToString",
       Make(DeclarationKind::kFunction, "STRING", "Horalune.TimestampToString",
            {"STRING", "NUMBER", "BOOLEAN", "BOOLEAN"}, ParameterForm::kList,
            "zarnel_module_TimestampToString")},
      {" PROCEDURE Horalune.AddDays (Horalune.Timestamp,NUMBER) : zarnel_module_AddDays",
       Make(DeclarationKind::kProcedure, "", "Horalune.AddDays", {"Horalune.Timestamp", "NUMBER"},
            ParameterForm::kList, "zarnel_module_AddDays")},
  };
  std::string all;
  std::vector<Declaration> expectedAll;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<Declaration> decls;
    std::string error;
    ASSERT_TRUE(ParseDefinition(c.text, &decls, &error)) << error;
    ASSERT_EQ(decls.size(), 1u);
    EXPECT_EQ(decls[0], c.expected);
    EXPECT_EQ(FormatDeclaration(decls[0]), c.text);
    all += c.text;
    expectedAll.push_back(c.expected);
  }
  std::vector<Declaration> decls;
  std::string error;
  ASSERT_TRUE(ParseDefinition(all, &decls, &error)) << error;
  EXPECT_EQ(decls, expectedAll);
}

TEST(ParseDefinition, RefusesMalformedTextSayingWhereAndWhat) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"", "the definition text is empty"},
      {"TYPE A : f : NOTTHREADSAFE", "declaration 1 at offset 0: expected \" \""},
      {" TYPE A : f : THREADSAFE", "declaration 1 at offset 11: expected \" : NOTTHREADSAFE\""},
      {" TYPE A : f : NOTTHREADSAFEX", "after NOTTHREADSAFE"},
      {" CLASS A : f", "expected \"TYPE \", \"FUNCTION \" or \"PROCEDURE \""},
      {" FUNCTION NUMBER F (NUMBER,) : f", "offset 27: expected a parameter type"},
      {" FUNCTION NUMBER F (,NUMBER) : f", "expected a parameter type"},
      {" FUNCTION NUMBER F ( NUMBER) : f", "expected a parameter type"},
      {" FUNCTION NUMBER F (NUMBER, STRING) : f", "expected a parameter type"},
      {" FUNCTION NUMBER F (NUMBER : f", "expected \")\""},
      {" FUNCTION NUMBER F  () : f", "after the name"},
      {" FUNCTION NUMBER F (NUMBER): f", "expected \" : \""},
      {" FUNCTION NUMBER F (NUMBER) :  f", "expected an export name"},
      {" FUNCTION NUMBER F (NUMBER) : f ", "declaration 2 at offset 32: expected \"TYPE \""},
      {" FUNCTION NUMBER F (NUMBER) : f-g", "a blank or the end of the text"},
      {" FUNCTION F () : f", "expected a script name"},
      {" FUNCTION NUMBER A..B () : f", "after the name"},
      {" FUNCTION NUMBER 9F () : f", "expected a script name"},
      {" PROCEDURE P (NUMBER) : p\n", "a blank or the end of the text"},
      {" PROCEDURE P (NUMBER) : p  FUNCTION NUMBER F () : f", "declaration 2 at offset 26"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<Declaration> decls(1);
    std::string error;
    EXPECT_FALSE(ParseDefinition(c.text, &decls, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(decls.empty());
  }
}

TEST(IsQualifiedName, AcceptsDottedIdentifiersOnly) {
  for (const char* name : {"A", "Horalune.Timestamp", "a_b.c1.D"}) {
    EXPECT_TRUE(IsQualifiedName(name)) << name;
  }
  for (const char* name : {"", ".A", "A.", "A..B", "1A", "A B", "A.1"}) {
    EXPECT_FALSE(IsQualifiedName(name)) << name;
  }
}

}  // namespace
}  // namespace zhost
