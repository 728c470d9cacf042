/*
 * Supplies the non-template helpers of the enum and collection templates: short type names for
 * error texts and the default random generator.
 */
#include "framework/enum_util.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/scene/runtime.h"

namespace tolva {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && text ? text : type.name();
  // The demangler allocates with malloc, so its text is copied into name before being freed.
  std::free(text);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

Random& GameRandom() {
  if (Runtime::HasCurrent()) return Runtime::Current().random();
  static Random fallback;  // tools that run without a game
  return fallback;
}

}  // namespace tolva
