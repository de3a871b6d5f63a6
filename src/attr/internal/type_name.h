// The type name of a dynamic object as the dump lines show it, without the
// project namespace: "attr::Name". Thread-safe.
#ifndef TARNWAY_ATTR_INTERNAL_TYPE_NAME_H_
#define TARNWAY_ATTR_INTERNAL_TYPE_NAME_H_

#include <string>
#include <typeinfo>

namespace tarnway::attr::internal {

std::string TypeName(const std::type_info& type);

template <typename T>
std::string TypeNameOf(const T& object) {
  return TypeName(typeid(object));
}

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_TYPE_NAME_H_
