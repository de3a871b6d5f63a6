// Vetoes: the capability of every attribute that can refuse commands with
// its own message (the Vetoes kind, Player, Door, Barrier, Holdable,
// Wearable, Wieldable; FindAllVetoes collects them with dynamic_cast), and
// Veto, one refusal. Vetoes are immutable once their Thing is built and are
// read without locks; a VetoPtr keeps its Veto alive after the holder is
// freed.
#ifndef TARNWAY_HAS_VETOES_H_
#define TARNWAY_HAS_VETOES_H_

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "has/attribute.h"
#include "has/prompt_style.h"

namespace tarnway::has {

class Veto {
 public:
  virtual ~Veto() = default;
  // The command word, upper case.
  virtual const std::string& Command() const = 0;
  // What the actor is told when the command is refused.
  virtual const std::string& Message() const = 0;
  virtual void Dump(text::tree::Node& node) const = 0;
};
using VetoPtr = std::shared_ptr<const Veto>;

class Vetoes {
 public:
  virtual ~Vetoes() = default;
  // The veto of the first of the commands (upper case, in the order given)
  // that this attribute refuses, or nullptr.
  virtual VetoPtr Check(const Thing& actor,
                        std::span<const std::string_view> commands) const = 0;

  VetoPtr Check(const Thing& actor, std::string_view command) const {
    return Check(actor, std::span<const std::string_view>(&command, 1));
  }
  VetoPtr Check(const Thing& actor,
                std::initializer_list<std::string_view> commands) const {
    return Check(actor, std::span<const std::string_view>(commands.begin(),
                                                          commands.size()));
  }
};

// The interface of the Vetoes attribute kind: a table of vetoes from a
// zone file.
class VetoesAttribute : public Attribute, public Vetoes {
 public:
  VetoesAttribute() : Attribute(Kind::kVetoes) {}
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_VETOES_H_
