// The stop words that command input drops before dispatch ("a", "the",
// "into", ...). Built on first use (cmd::Install at start-up), read-only
// afterwards. Thread-safe.
#ifndef TARNWAY_CMD_INTERNAL_STOP_WORDS_H_
#define TARNWAY_CMD_INTERNAL_STOP_WORDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarnway::cmd::internal {

// True when the word, in any case, is a stop word.
bool IsStopWord(std::string_view word);

// A new list of the words that are not stop words, in their order.
std::vector<std::string> RemoveStopWords(const std::vector<std::string>& words);

}  // namespace tarnway::cmd::internal

#endif  // TARNWAY_CMD_INTERNAL_STOP_WORDS_H_
