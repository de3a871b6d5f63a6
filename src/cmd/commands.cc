// COMMANDS: every command word a player may type, sorted, in columns that
// fit 80 columns. Any words are ignored.
#include <algorithm>
#include <string>
#include <vector>

#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

namespace {

// Shown as a space, but never broken at when the line is folded, so that
// the columns stay lined up.
constexpr std::string_view kHardSpace = "\u2420";
constexpr size_t kWidth = 80;

// The filed words without the empty word, the scripted "$" words, the
// administrative "#" words and the shortenings of QUIT that only say it
// must be typed whole, sorted by byte value.
std::vector<std::string> playerWords() {
  std::vector<std::string> words = CommandWords();
  std::erase_if(words, [](const std::string& w) {
    return w.empty() || w[0] == '$' || w[0] == '#' ||
           FindHandler(w) == QuitInFull;
  });
  std::sort(words.begin(), words.end());
  return words;
}

}  // namespace

void Commands(State& s) {
  std::vector<std::string> words = playerWords();
  s.ok = true;
  if (words.empty()) return;
  size_t width = 0;
  for (const std::string& w : words) width = std::max(width, w.size());
  size_t columns = std::max<size_t>(1, kWidth / (width + 2));
  size_t rows = (words.size() + columns - 1) / columns;

  // Filled column by column: row r, column c holds word r + rows * c.
  for (size_t r = 0; r < rows; ++r) {
    std::string line;
    for (size_t c = 0; c < columns; ++c) {
      size_t i = r + rows * c;
      if (i >= words.size()) break;
      line += words[i];
      for (size_t pad = words[i].size(); pad < width + 2; ++pad)
        line += kHardSpace;
    }
    s.msg.Actor->Send(line);
  }
}

}  // namespace tarnway::cmd
