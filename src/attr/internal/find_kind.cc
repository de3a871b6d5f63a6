#include "attr/internal/find_kind.h"

#include <array>

namespace tarnway::attr::internal {
namespace {

// An attribute that only carries a kind tag. FindAttr hands the example back
// when the Thing has no attribute of its kind, which tells "none" apart.
class Probe final : public has::Attribute {
 public:
  explicit Probe(has::Kind kind) : has::Attribute(kind) {}
  bool Found() const override { return false; }
  has::Thing* Parent() const override { return nullptr; }
  has::ThingPtr ParentPtr() const override { return nullptr; }
  void SetParent(has::Thing*) override {}
  has::AttributePtr Copy() const override { return nullptr; }
  void Free() override {}
  void Dump(text::tree::Node&) const override {}
  has::Field Marshal() const override { return {}; }
  has::AttributePtr Unmarshal(std::string_view) const override {
    return nullptr;
  }
};

// One probe per kind, indexed by the kind's value; a kind added before
// kCount gets its probe without a change here.
constexpr size_t kKinds = static_cast<size_t>(has::Kind::kCount);
using Probes = std::array<Probe*, kKinds>;
static_assert(std::tuple_size_v<Probes> ==
                  static_cast<size_t>(has::Kind::kCount),
              "every kind has a probe");

Probe& probe(has::Kind kind) {
  static Probes* probes = [] {
    auto* all = new Probes;  // Never destroyed.
    for (size_t i = 0; i < kKinds; ++i) {
      (*all)[i] = new Probe(static_cast<has::Kind>(i));
    }
    return all;
  }();
  return *(*probes)[static_cast<size_t>(kind)];
}

}  // namespace

has::Attribute* FindByKind(const has::Thing& thing, has::Kind kind) {
  Probe& p = probe(kind);
  has::Attribute& found = thing.FindAttr(p);
  return &found == &p ? nullptr : &found;
}

}  // namespace tarnway::attr::internal
