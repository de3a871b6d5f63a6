// Reading a Thing's attributes from a record through the keyword registry,
// and writing them back.
#include <string>

#include "attr/internal/registry.h"
#include "attr/thing.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "text/dictionary.h"
#include "text/strings.h"

namespace tarnway::attr {
namespace {

// Record fields that are not attributes: the zone loader reads them itself.
const text::Dictionary& ignoredFields() {
  // Built on first use and never deleted, so it stays usable while other statics are destroyed at
  // exit.
  static const text::Dictionary* fields =
      new text::Dictionary{"location", "zonelinks"};
  return *fields;
}

}  // namespace

void Unmarshal(has::Thing& thing, int record_number,
               const recordjar::Record& record) {
  for (const auto& [field, data] : record) {
    // Skipped ahead of the registry lookup, so that the zone loader's fields are not logged as
    // unknown attributes.
    if (ignoredFields().Contains(field)) continue;
    std::string name = text::ToUpper(field);
    if (name == "REF") {
      thing.SetRef(recordjar::decode::Keyword(data));
      continue;
    }
    // The lookup uses the upper-case name, so "reset" and "Reset" both ask for "RESET".
    const has::Marshaler* prototype = internal::Marshalers(name);
    if (prototype == nullptr) {
      if (record_number == -1) {
        log::Warn("Unknown attribute: {}", field);
      } else {
        log::Warn("[Record: {}] Unknown attribute: {}", record_number, field);
      }
      continue;
    }
    if (has::AttributePtr a = prototype->Unmarshal(data)) {
      thing.Add(std::move(a));
    }
  }
}

// Repeats the tests of Unmarshal, so a field given its own handling there needs it here too.
bool IsRecordField(std::string_view name) {
  if (ignoredFields().Contains(name)) return true;
  const std::string upper = text::ToUpper(name);
  return upper == "REF" || internal::Marshalers(upper) != nullptr;
}

recordjar::Record Marshal(const has::Thing& thing) {
  recordjar::Record record;
  // Read back, this UID becomes the Thing's reference through SetRef, not its UID.
  record["ref"] = thing.UID();
  for (const has::Attribute* a : thing.Attributes()) {
    has::Field field = a->Marshal();
    // An attribute with an empty field name is left out; when two give the same name, the later
    // one's data replaces the earlier's.
    if (!field.first.empty()) record[field.first] = std::move(field.second);
  }
  return record;
}

}  // namespace tarnway::attr
