#include "cmd/matcher.h"

#include <algorithm>

#include "attr/alias.h"
#include "has/alias.h"

namespace tarnway::cmd {

namespace {

constexpr int64_t kMaxNumber = 9999999;

struct Candidate {
  const has::ThingPtr* thing;
  const has::Alias* alias;
};

// The working record of one phrase. Words are taken from the end of
// words_[0, remaining_); candidates are filtered in place in a scratch list
// the caller keeps, so matching allocates only the results.
class Matcher {
 public:
  Matcher(std::span<const std::string> words, std::vector<Candidate>& things)
      : words_(words), remaining_(words.size()), things_(things) {}

  // Appends the phrase's results to `out`; returns how many words are left.
  size_t Run(std::initializer_list<Candidates> lists,
             std::vector<Result>& out) {
    if (remaining_ == 0) return 0;
    subsetAlias(lists);
    if (things_.empty()) {
      out.push_back(Result{nullptr, std::string(alias_), {}});
      return remaining_;
    }
    subsetQualifiers();
    subsetLimits();
    subsetAsResults(out);
    return remaining_;
  }

 private:
  std::string_view nextWord() const { return words_[remaining_ - 1]; }
  void deleteWord() { --remaining_; }

  // Takes the last word as the alias and keeps the candidates that have it.
  void subsetAlias(std::initializer_list<Candidates> lists) {
    alias_ = nextWord();
    deleteWord();
    things_.clear();
    for (Candidates list : lists) {
      for (const has::ThingPtr& thing : list) {
        if (!thing) continue;
        const has::Alias& alias = attr::FindAlias(*thing);
        if (alias.HasAlias(alias_)) things_.push_back({&thing, &alias});
      }
    }
  }

  bool qualifies(const Candidate& c, std::string_view q) const {
    return c.alias->HasQualifierForAlias(alias_, q) || c.alias->HasQualifier(q);
  }

  // Narrows by each qualifier before the alias while one still fits; the
  // first word no candidate has stays for the next phrase.
  void subsetQualifiers() {
    while (remaining_ > 0) {
      std::string_view q = nextWord();
      auto first =
          std::find_if(things_.begin(), things_.end(),
                       [&](const Candidate& c) { return qualifies(c, q); });
      if (first == things_.end()) return;
      auto kept =
          std::remove_if(first + 1, things_.end(),
                         [&](const Candidate& c) { return !qualifies(c, q); });
      things_.erase(kept, things_.end());
      things_.erase(things_.begin(), first);
      deleteWord();
    }
  }

  // Applies a limit word (ALL, 2, 2ND, 2-4) before the phrase; without one
  // the phrase names the first candidate only.
  void subsetLimits() {
    Limit limit;
    if (remaining_ > 0) limit = SpecialQualifier(nextWord());
    if (!limit.IsLimit()) {
      things_.resize(1);
      return;
    }
    deleteWord();
    auto n = static_cast<int64_t>(things_.size());
    int64_t upper = std::min(limit.upper, n);
    int64_t lower = std::max<int64_t>(limit.lower, 0);
    if (n < lower || upper <= lower) {
      things_.clear();
      return;
    }
    things_.erase(things_.begin() + upper, things_.end());
    things_.erase(things_.begin(), things_.begin() + lower);
  }

  void subsetAsResults(std::vector<Result>& out) const {
    if (things_.empty()) {
      out.push_back(Result{nullptr, {}, std::string(alias_)});
      return;
    }
    for (const Candidate& c : things_) out.push_back(Result{*c.thing, {}, {}});
  }

  std::span<const std::string> words_;
  size_t remaining_;
  std::string_view alias_;
  std::vector<Candidate>& things_;
};

// Scratch candidates of this thread: kept between calls so that steady-state
// matching makes no allocation for them. Matching never re-enters itself.
std::vector<Candidate>& scratch() {
  thread_local std::vector<Candidate> things;
  return things;
}

// Whether the Thing is among the first n entries.
bool containsThing(const std::vector<Result>& results, size_t n,
                   const has::ThingPtr& thing) {
  for (size_t i = 0; i < n; ++i)
    if (results[i].Thing == thing) return true;
  return false;
}

}  // namespace

std::pair<int64_t, size_t> LeadingDigits(std::string_view text) {
  int64_t value = 0;
  size_t count = 0;
  while (count < text.size() && text[count] >= '0' && text[count] <= '9') {
    value = std::min(value * 10 + (text[count] - '0'), kMaxNumber);
    ++count;
  }
  return {value, count};
}

Limit SpecialQualifier(std::string_view word) {
  if (word == "ALL") return {0, Limit::kUnbounded};
  auto [n, count] = LeadingDigits(word);
  if (count == 0) return {};
  std::string_view rest = word.substr(count);
  if (rest.empty()) return {0, n};
  if (rest == "ST" || rest == "ND" || rest == "RD" || rest == "TH")
    return {n - 1, n};
  if (rest[0] == '-') {
    std::string_view second = rest.substr(1);
    auto [m, count2] = LeadingDigits(second);
    if (count2 == 0 || count2 != second.size()) return {};
    return {std::min(n, m) - 1, std::max(n, m)};
  }
  return {};
}

std::pair<std::vector<Result>, std::vector<std::string>> MatchLists(
    std::span<const std::string> words,
    std::initializer_list<Candidates> lists) {
  std::vector<Result> results;
  size_t left = Matcher(words, scratch()).Run(lists, results);
  return {std::move(results),
          std::vector<std::string>(words.begin(), words.begin() + left)};
}

std::vector<Result> MatchAllLists(std::span<const std::string> words,
                                  std::initializer_list<Candidates> lists) {
  // Phrases are read from the end and each batch goes in front of the
  // results so far; build the list back to front and turn it round once.
  std::vector<Result> reversed;
  std::vector<Result> batch;
  size_t left = Matcher(words, scratch()).Run(lists, batch);
  reversed.assign(std::make_move_iterator(batch.rbegin()),
                  std::make_move_iterator(batch.rend()));
  while (left > 0) {
    batch.clear();
    left = Matcher(words.first(left), scratch()).Run(lists, batch);
    Result& first_so_far = reversed.back();
    if (batch[0].Thing) {
      // A Thing named again keeps only its last naming.
      size_t before = reversed.size();
      for (auto it = batch.rbegin(); it != batch.rend(); ++it)
        if (!containsThing(reversed, before, it->Thing))
          reversed.push_back(std::move(*it));
    } else if (!batch[0].Unknown.empty() && !first_so_far.Unknown.empty()) {
      // Consecutive unknown words come back as one phrase, as typed.
      first_so_far.Unknown = batch[0].Unknown + " " + first_so_far.Unknown;
    } else {
      reversed.push_back(std::move(batch[0]));
    }
  }
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

}  // namespace tarnway::cmd
