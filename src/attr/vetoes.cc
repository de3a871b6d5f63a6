/*
 * Keeps a Thing's refusals in a map from upper-case command to veto, guarded by the attribute's
 * lock. Records and copies both go through NewVeto and NewVetoes, so the keys get the same case
 * and duplicate rule. Check reads the map under a shared lock, and Free empties it under the
 * exclusive one.
 */
#include "attr/vetoes.h"

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "sync/shared_mutex.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

void Veto::Dump(text::tree::Node& node) const {
  node.Append("{} - cmd: {}, msg: {}", DumpHead(this, "attr::Veto"),
              text::Quote(command_), text::Quote(message_));
}

// Upper-casing happens here, and Check compares exactly, so its callers must pass commands in
// upper case.
has::VetoPtr NewVeto(std::string_view command, std::string message) {
  return std::make_shared<Veto>(text::ToUpper(command), std::move(message));
}

Vetoes::Vetoes(const std::vector<has::VetoPtr>& vetoes) {
  for (const has::VetoPtr& v : vetoes) {
    // Null entries are dropped, so the other methods can dereference each stored veto without a
    // test.
    if (v) vetoes_[v->Command()] = v;
  }
}

Vetoes& Vetoes::Null() {
  static Vetoes* null = new Vetoes(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Vetoes> NewVetoes(const std::vector<has::VetoPtr>& vetoes) {
  return std::make_unique<Vetoes>(vetoes);
}

std::vector<const has::Vetoes*> FindAllVetoes(const has::Thing& thing) {
  std::vector<const has::Vetoes*> found;
  for (const has::Attribute* a : thing.Attributes()) {
    // The cast goes by interface, not by class, so it also finds attributes such as Wearable that
    // refuse commands without being a Vetoes.
    if (auto* v = dynamic_cast<const has::Vetoes*>(a)) found.push_back(v);
  }
  return found;
}

has::VetoPtr Vetoes::Check(const has::Thing&,
                           std::span<const std::string_view> commands) const {
  if (null()) return nullptr;
  sync::ReaderLock lock(mu_);
  // The order of the commands decides, not that of the map: with vetoes for DROP and GET, the
  // commands GET, DROP return the GET veto.
  for (std::string_view command : commands) {
    auto it = vetoes_.find(command);
    if (it != vetoes_.end()) return it->second;
  }
  return nullptr;
}

size_t Vetoes::Count() const {
  sync::ReaderLock lock(mu_);
  return vetoes_.size();
}

void Vetoes::Free() {
  if (null()) return;
  {
    // The inner block releases the lock before the base class's Free runs.
    sync::WriterLock lock(mu_);
    vetoes_.clear();
  }
  Attribute::Free();
}

has::AttributePtr Vetoes::Copy() const {
  if (null()) return nullptr;
  std::vector<has::VetoPtr> copies;
  sync::ReaderLock lock(mu_);
  for (const auto& [command, veto] : vetoes_) {
    // Builds new Veto objects, so the copy shares none with the original.
    copies.push_back(NewVeto(command, veto->Message()));
  }
  return NewVetoes(copies);
}

has::Field Vetoes::Marshal() const {
  std::map<std::string, std::string> items;
  sync::ReaderLock lock(mu_);
  for (const auto& [command, veto] : vetoes_) items[command] = veto->Message();
  // One veto or none is written as "veto", two or more as "vetoes".
  std::string keyword = items.size() > 1 ? "vetoes" : "veto";
  return {std::move(keyword), recordjar::encode::KeyedStringList(
                                  items, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Vetoes::Unmarshal(std::string_view data) const {
  std::vector<has::VetoPtr> vetoes;
  for (auto& [command, message] : recordjar::decode::KeyedStringList(data)) {
    std::string text(text::TrimSpace(message));
    // A message of nothing but white space is empty after trimming, and its pair is dropped like
    // one without a command.
    if (command.empty() || text.empty()) continue;
    vetoes.push_back(NewVeto(command, std::move(text)));
  }
  return NewVetoes(vetoes);
}

void Vetoes::Dump(text::tree::Node& node) const {
  sync::ReaderLock lock(mu_);
  text::tree::Node& line = node.Append(
      "{} - vetoes: {}", DumpHead(this, "attr::Vetoes"), vetoes_.size());
  if (vetoes_.empty()) return;
  text::tree::Node& branch = line.Branch();
  for (const auto& [command, veto] : vetoes_) veto->Dump(branch);
}

}  // namespace tarnway::attr
