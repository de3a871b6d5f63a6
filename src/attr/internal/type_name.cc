/*
 * Turns a C++ type's ABI name into the short readable one.
 */
#include "attr/internal/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tarnway::attr::internal {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so std::free must release it.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  constexpr std::string_view kProject = "tarnway::";
  // Only a leading prefix goes: "tarnway::attr::Name" becomes "attr::Name".
  if (name.starts_with(kProject)) name.erase(0, kProject.size());
  return name;
}

}  // namespace tarnway::attr::internal
