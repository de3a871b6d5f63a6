/*
 * Holds a gender as a small number and turns it into words: its name, its record keyword and the
 * pronouns for a Thing. The number indexes the tables here, so their order is part of the meaning:
 * 0 is It, 1 Male, 2 Female. Reading goes the other way, from an accepted word to its number.
 */
#include "attr/gender.h"

#include <array>
#include <utility>

#include "attr/dump_line.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// Text and Marshal index this without a range check, so a Gender must hold 0, 1 or 2.
constexpr std::array<std::string_view, 3> kGenderName{"It", "Male", "Female"};

// Compared exactly, so each accepted spelling needs its own entry; a mixed form such as "mALE"
// matches none.
constexpr std::array<std::pair<std::string_view, uint8_t>, 11> kGenderIndex{{
    {"It", 0},
    {"MALE", 1},
    {"Male", 1},
    {"male", 1},
    {"M", 1},
    {"m", 1},
    {"FEMALE", 2},
    {"Female", 2},
    {"female", 2},
    {"F", 2},
    {"f", 2},
}};

}  // namespace

Gender& Gender::Null() {
  static Gender* null = new Gender(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Gender> NewGender(uint8_t gender) {
  return std::make_unique<Gender>(gender);
}

has::Gender& FindGender(const has::Thing& thing) {
  return FindKind<Gender, has::Gender>(thing);
}

const Pronouns& PronounsOf(const has::Thing& thing) {
  static constexpr Pronouns kByGender[] = {
      {"they", "their", "themself", "they are"},
      {"he", "his", "himself", "he is"},
      {"she", "her", "herself", "she is"},
  };
  const uint8_t n = FindGender(thing).Number();
  // Numbers above 2 fall back to the "they" row, so the index stays inside the table.
  return kByGender[n < 3 ? n : 0];
}

std::string Gender::Text() const { return std::string(kGenderName[gender_]); }

has::AttributePtr Gender::Copy() const {
  // The shared null Gender is not duplicated; its copy is an empty pointer.
  if (null()) return nullptr;
  return NewGender(gender_);
}

has::Field Gender::Marshal() const {
  return {"gender", recordjar::encode::Keyword(kGenderName[gender_])};
}

has::AttributePtr Gender::Unmarshal(std::string_view data) const {
  const std::string text = recordjar::decode::String(data);
  for (const auto& [word, number] : kGenderIndex) {
    if (text == word) return NewGender(number);
  }
  // An unknown or empty word is not refused but becomes It.
  return NewGender(0);
}

void Gender::Dump(text::tree::Node& node) const {
  node.Append("{} - {}", DumpHead(this, "attr::Gender"), text::Quote(Text()));
}

}  // namespace tarnway::attr
