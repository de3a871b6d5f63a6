/*
 * Tests words against one fixed dictionary and filters lists through that same test, so both
 * functions agree on what a stop word is.
 */
#include "cmd/internal/stop_words.h"

#include "text/dictionary.h"

namespace tarnway::cmd::internal {

namespace {

const text::Dictionary& stopWords() {
  static const text::Dictionary words{"a",   "an",   "from", "in", "into", "of",
                                      "out", "some", "the",  "to", "with"};
  return words;
}

}  // namespace

bool IsStopWord(std::string_view word) { return stopWords().Contains(word); }

std::vector<std::string> RemoveStopWords(
    const std::vector<std::string>& words) {
  std::vector<std::string> kept;
  kept.reserve(words.size());
  // Input made only of stop words, such as "to the", gives an empty list.
  for (const auto& w : words)
    if (!IsStopWord(w)) kept.push_back(w);
  return kept;
}

}  // namespace tarnway::cmd::internal
