/*
 * Gives Read an empty Jar for whatever stream comes in, and Write no output.
 */
#include "recordjar/recordjar.h"

#include <istream>
#include <ostream>

namespace tarnway::recordjar {

Jar Read(std::istream&, std::string_view) { return {}; }
void Write(const Jar&, std::ostream&, std::string_view) {}

}  // namespace tarnway::recordjar
