// Veto and the Vetoes kind: a Thing's own refusals of particular commands,
// read from a VETO or VETOES field, and FindAllVetoes, every attribute of a
// Thing that can refuse a command. Vetoes do not change after their Thing is
// built except when freed; the attribute's lock covers that. Thread-safe.
#ifndef TARNWAY_ATTR_VETOES_H_
#define TARNWAY_ATTR_VETOES_H_

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/vetoes.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {

class Veto final : public has::Veto {
 public:
  Veto(std::string command, std::string message)
      : command_(std::move(command)), message_(std::move(message)) {}

  const std::string& Command() const override { return command_; }
  const std::string& Message() const override { return message_; }
  void Dump(text::tree::Node& node) const override;

 private:
  const std::string command_;
  const std::string message_;
};

// A veto of the command (upper-cased) with the message.
has::VetoPtr NewVeto(std::string_view command, std::string message);

class Vetoes final : public Attribute<has::VetoesAttribute> {
 public:
  explicit Vetoes(const std::vector<has::VetoPtr>& vetoes);
  explicit Vetoes(NullTag) : Attribute(NullTag{}) {}
  static Vetoes& Null();

  using has::Vetoes::Check;
  // The veto filed under the first of the commands that has one. Exact
  // match; the actor is not used.
  has::VetoPtr Check(const has::Thing& actor,
                     std::span<const std::string_view> commands) const override;
  size_t Count() const;

  // Removes every veto, then clears the parent.
  void Free() override;
  has::AttributePtr Copy() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  std::map<std::string, has::VetoPtr, std::less<>> vetoes_ GUARDED_BY(mu_);
};

// Vetoes from vetoes; a later one for the same command replaces an earlier
// one.
std::unique_ptr<Vetoes> NewVetoes(const std::vector<has::VetoPtr>& vetoes);

// Every attribute of the Thing that can veto a command, in attribute order
// (Vetoes, Player, Door, Barrier, Holdable, Wearable, Wieldable). The
// pointers stay valid while the Thing's storage lives.
std::vector<const has::Vetoes*> FindAllVetoes(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_VETOES_H_
