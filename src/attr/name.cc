/*
 * Turns a name with its article into text for messages and into a field for records. Text falls
 * back on the caller's preset when there is no name, and TheName passes that result through
 * DefiniteName. FindName gives the null object for a Thing without a name, so callers get a usable
 * reference either way.
 */
#include "attr/name.h"

#include <array>
#include <utility>

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kRepl{{
    {"a", "the"},
    {"A", "The"},
    {"an", "the"},
    {"An", "The"},
    {"AN", "THE"},
    {"some", "the"},
    {"Some", "The"},
    {"SOME", "THE"},
}};

}  // namespace

std::string DefiniteName(std::string name) {
  if (name.empty()) return name;
  const char first = name.front();
  if (first != 'A' && first != 'S' && first != 'a' && first != 's') {
    return name;
  }
  // The space test keeps the entries apart: for "an owl" the entry "a" meets 'n' and is passed
  // over, then "an" matches and gives "the" plus " owl", the space coming from the original name.
  for (const auto& [article, definite] : kRepl) {
    if (name.size() > article.size() && name[article.size()] == ' ' &&
        std::string_view(name).substr(0, article.size()) == article) {
      return std::string(definite) + name.substr(article.size());
    }
  }
  return name;
}

Name& Name::Null() {
  static Name* null = new Name(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Name> NewName(std::string name) {
  return std::make_unique<Name>(std::string_view(name));
}

has::Name& FindName(const has::Thing& thing) {
  return FindKind<Name, has::Name>(thing);
}

std::string Name::Text(std::string_view preset) const {
  if (null() || name_.Empty()) return std::string(preset);
  return name_.String();
}

// The preset is subject to the replacement too; "Someone" stays whole because no space follows
// "Some".
std::string Name::TheName(std::string_view preset) const {
  return DefiniteName(Text(preset));
}

has::AttributePtr Name::Copy() const {
  if (null()) return nullptr;
  return std::make_unique<Name>(name_);
}

has::Field Name::Marshal() const {
  return {"name", recordjar::encode::String(name_.View())};
}

has::AttributePtr Name::Unmarshal(std::string_view data) const {
  return NewName(recordjar::decode::String(data));
}

void Name::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, "attr::Name"),
              text::Quote(name_.View()));
}

}  // namespace tarnway::attr
