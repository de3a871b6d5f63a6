#include "text/wipe.h"

#include <string.h>

namespace tarnway::text {

void Wipe(std::span<char> bytes) {
  // explicit_bzero, unlike memset, is kept even when the bytes are never
  // read again.
  if (!bytes.empty()) ::explicit_bzero(bytes.data(), bytes.size());
}

void Wipe(std::span<unsigned char> bytes) {
  if (!bytes.empty()) ::explicit_bzero(bytes.data(), bytes.size());
}

void Wipe(std::string& bytes) {
  Wipe(std::span<char>(bytes.data(), bytes.size()));
  bytes.clear();
}

}  // namespace tarnway::text
