// The matcher on any words against a fixed room of Things with names,
// aliases and qualifiers: every Result has exactly one of a Thing, Unknown
// or NotEnough, and every Thing found is one of the candidates.
#include "cmd/matcher.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "fuzz_support.h"
#include "text/strings.h"

using namespace tarnway;

namespace {

const std::vector<has::ThingPtr>& room() {
  static const auto* things = [] {
    auto* v = new std::vector<has::ThingPtr>;
    const std::vector<std::vector<std::string>> aliases = {
        {"BALL", "+RED"},
        {"BALL", "+BLUE"},
        {"BALL", "+RED", "+BIG"},
        {"STONE"},
        {"STONE", "+GREY"},
        {"CAT", "FELINE"},
        {"ALL"},
        {"2ND"},
        {"1-2"},
        {"APPLE", "+GREEN"}};
    for (size_t i = 0; i < aliases.size(); ++i) {
      v->push_back(
          attr::NewThingWith(attr::NewName("thing " + std::to_string(i)),
                             attr::NewAlias(aliases[i])));
    }
    return v;
  }();
  return *things;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  room();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Words as the command line gives them: split at white space, upper case.
  std::istringstream line(
      std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> words;
  for (std::string w; line >> w && words.size() < 64;) {
    words.push_back(text::ToUpper(w));
  }
  const std::vector<has::ThingPtr>& things = room();
  const std::vector<has::ThingPtr> first(things.begin(), things.begin() + 5);
  const std::vector<has::ThingPtr> rest(things.begin() + 5, things.end());

  for (const cmd::Result& r : cmd::MatchAll(words, first, rest)) {
    const int set =
        (r.Thing != nullptr) + !r.Unknown.empty() + !r.NotEnough.empty();
    fuzz::Check(set == 1, "a Result is not exactly one of its three");
    if (r.Thing) {
      fuzz::Check(
          std::find(things.begin(), things.end(), r.Thing) != things.end(),
          "a Thing that was no candidate");
    }
  }
  auto [results, left] = cmd::Match(words, things);
  fuzz::Check(left.size() <= words.size(), "more words left than given");
  for (const std::string& w : words) cmd::SpecialQualifier(w);
  return 0;
}
