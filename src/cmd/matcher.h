// The matcher turns a command's upper-case words into Things among lists of
// candidates the handler supplies (the location's Things, the actor's
// inventory, a container's contents). A phrase is read from its end: the
// last word is the alias, words before it may qualify it (RED BALL), and a
// word before those may limit it (ALL, 2, 2ND, 2-4). It sends no messages
// and never fails: every outcome is a Result. Pure apart from reading the
// candidates' Alias attributes; call it under the locks of the candidates'
// locations.
//
//   auto results = MatchAll(s.words, s.where->Everything());
//   for (const Result& r : results) {
//     if (!r.Unknown.empty()) ... "You see no " + r.Unknown + " here."
//     else if (!r.NotEnough.empty()) ... "You don't see that many ..."
//     else attr::FindName(*r) ...
//   }
#ifndef TARNWAY_CMD_MATCHER_H_
#define TARNWAY_CMD_MATCHER_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "has/thing.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

// One answer of the matcher: a Thing, or none with Unknown (the words named
// nothing present) or NotEnough (they named Things, but fewer than asked
// for) set. Exactly one of the three is set in every Result the matcher
// returns. A Result stands in for its Thing: r->UID(), *r, and it converts
// to the ThingPtr.
struct Result {
  has::ThingPtr Thing;
  std::string Unknown;    // the unmatched word or words
  std::string NotEnough;  // the alias whose Things were too few

  has::Thing* operator->() const { return Thing.get(); }
  has::Thing& operator*() const { return *Thing; }
  explicit operator bool() const { return Thing != nullptr; }
  operator const has::ThingPtr&() const { return Thing; }  // NOLINT
};

using Candidates = std::span<const has::ThingPtr>;

// Reads one phrase from the end of `words` against the candidate lists
// (joined in the order given) and returns its results, in candidate order,
// and the words it did not use. No words: no results.
std::pair<std::vector<Result>, std::vector<std::string>> MatchLists(
    std::span<const std::string> words,
    std::initializer_list<Candidates> lists);

// Matches phrase after phrase until every word is used; the results follow
// the phrases as typed, each Thing at most once (at its last naming), and
// consecutive unknown words come back as one Unknown phrase.
std::vector<Result> MatchAllLists(std::span<const std::string> words,
                                  std::initializer_list<Candidates> lists);

// The same with the lists as separate arguments:
//   Match(s.words, s.where->Everything(), inv.Contents()).
template <typename... Lists>
std::pair<std::vector<Result>, std::vector<std::string>> Match(
    std::span<const std::string> words, const Lists&... lists) {
  return MatchLists(words, {Candidates(lists)...});
}
template <typename... Lists>
std::vector<Result> MatchAll(std::span<const std::string> words,
                             const Lists&... lists) {
  return MatchAllLists(words, {Candidates(lists)...});
}

// A limit: candidates from lower (inclusive, from 0) to upper (exclusive).
struct Limit {
  static constexpr int64_t kUnbounded = INT64_MAX;
  int64_t lower = -1;
  int64_t upper = -1;
  // (-1, -1): the word is no limit.
  bool IsLimit() const { return !(lower == -1 && upper == -1); }
  bool operator==(const Limit&) const = default;
};

// Internal steps, declared for tests.
// ALL, n, nTH (ST, ND, RD, TH, not checked against n) and n-m as a limit;
// anything else is no limit.
Limit SpecialQualifier(std::string_view word);
// The value (capped at 9999999) and the count of the leading decimal digits.
std::pair<int64_t, size_t> LeadingDigits(std::string_view text);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_MATCHER_H_
