// The JSON document library: values, containers, compiled objects, the JSON text reader and
// writer, and the MessagePack codec. Include this header to use all of it.
//
//   ParserContext ctx;
//   ctx.fKeepOrder = true;
//   JsonAutoRefPtr<JsonValue> doc = JsonValue::ReadFromString(text, &ctx, nullptr);
//   if (!doc) report("line " + std::to_string(ctx.fLine) + ": " + ctx.fError);
//   std::string out;
//   doc->WriteToStringPretty(out, "  ", "\n");
#ifndef HORALUNE_JSON_ZJSON_H_
#define HORALUNE_JSON_ZJSON_H_

#include "JsonAutoRefPtr.h"
#include "json_array.h"
#include "json_compiled_object.h"
#include "json_msgpack.h"
#include "json_object.h"
#include "json_parser_context.h"
#include "json_reader.h"
#include "json_value.h"
#include "json_writer.h"

#endif  // HORALUNE_JSON_ZJSON_H_
