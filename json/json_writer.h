// Helpers of the JSON text writer. The writer only reads the tree and never fails; texts are
// written as stored, valid UTF-8 or not.
#ifndef HORALUNE_JSON_JSON_WRITER_H_
#define HORALUNE_JSON_JSON_WRITER_H_

#include <string>

// Appends text with JSON escaping, without the enclosing quotation marks: quotation mark,
// backslash and the bytes 0x00-0x1F are escaped; every other byte is copied.
void AppendQuotedString(const std::string& text, std::string& out);
// Appends newline, then indent level times.
void PrettyPrintStartNewLine(std::string& out, const std::string& indent,
                             const std::string& newline, int level);

#endif  // HORALUNE_JSON_JSON_WRITER_H_
