#include "zarnel/definition.h"

#include <mutex>

namespace Zarnel {

std::string& DefinitionText() {
  // Constructed by the first registration, destroyed when the module is unloaded.
  static std::string sInfo;
  return sInfo;
}

void ReplaceAllStringsInPlace(std::string& text, const std::string& pattern,
                              const std::string& replacement) {
  if (pattern.empty()) return;
  size_t position = 0;
  while ((position = text.find(pattern, position)) != std::string::npos) {
    text.replace(position, pattern.size(), replacement);
    position += replacement.size();
  }
}

const char* NormalisedDefinition() {
  static std::once_flag sNormalised;
  std::call_once(sNormalised, [] {
    std::string& text = DefinitionText();
    ReplaceAllStringsInPlace(text, ",,", ",");
    ReplaceAllStringsInPlace(text, ",)", ")");
    ReplaceAllStringsInPlace(text, "(,", "( ");
    ReplaceAllStringsInPlace(text, "( ,", "( ");
  });
  return DefinitionText().c_str();
}

char RegisterType(const char* qualifiedName, const char* factoryExport) {
  std::string& text = DefinitionText();
  text += " TYPE ";
  text += qualifiedName;
  text += " : ";
  text += factoryExport;
  text += " : NOTTHREADSAFE";
  return 0;
}

}  // namespace Zarnel
