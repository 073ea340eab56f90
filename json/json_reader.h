// Helpers of the JSON text reader and the typed views of a read value.
//
// Messages of a failed read are short lower-case phrases in ParserContext::fError; inside an
// object member they carry a suffix naming the step (" while parsing a key", " while parsing
// a value"; " while parsing value" in compiled objects), accumulating through nesting.
#ifndef HORALUNE_JSON_JSON_READER_H_
#define HORALUNE_JSON_JSON_READER_H_

#include <cstddef>
#include <string>

#include "json_value.h"

class JsonArray;
class JsonCompiledObject;
class JsonObject;

// The same object with a reference added when v is an object (array, compiled object);
// null otherwise.
JsonAutoRefPtr<JsonObject> ConvertToObject(const JsonAutoRefPtr<JsonValue>& v);
JsonAutoRefPtr<JsonArray> ConvertToArray(const JsonAutoRefPtr<JsonValue>& v);
JsonAutoRefPtr<JsonCompiledObject> ConvertToCompiledObject(const JsonAutoRefPtr<JsonValue>& v);

// Appends a code point as UTF-8 (1 to 4 bytes); nothing for values from 0x110000 up.
void AppendUnicodeAsUTF8(std::string& out, unsigned int codePoint);
// True for 0-9, A-F, a-f, with the digit's value in value.
bool IsHexDigit(char c, unsigned char& value);
// Reads the four bytes at pos as hex digits (pos always advances by 4); false when one is not
// a hex digit. The caller makes sure four bytes are there.
bool Parse4HexDigits(const std::string& text, size_t& pos, unsigned short& value);

#endif  // HORALUNE_JSON_JSON_READER_H_
