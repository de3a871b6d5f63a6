// WHO, COMMANDS, VERSION and /PROMPT: the whole writes each player
// receives, colours and prompt included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cmd/handler.h"
#include "fixture.h"

namespace tarnway::cmd::testing {
namespace {

// Runs the informational commands and compares each answer byte for byte, with the prompt that
// ends it. Most answers are one yellow line, which info builds; its second argument stands in when
// the player's style changes the ending. InfoTest puts Bob in the game and keeps a second
// location, so that WHO can be seen to count players wherever they are. The COMMANDS test works
// backwards instead, parsing the table it receives and comparing the words with the registered
// ones.
std::string info(std::string_view text, std::string_view prompt = "\x1b[35m>") {
  return "\x1b[33m" + std::string(text) + "\n" + std::string(prompt);
}

class InfoTest : public CommandTest {
 protected:
  void SetUp() override {
    hall_ = AddLocation("the hall");
    elsewhere_ = AddLocation("the cellar");
    bob_ = AddPlayerInGame("Bob", hall_);
  }

  has::ThingPtr hall_, elsewhere_, bob_;
};

TEST_F(InfoTest, WhoAloneInTheWorld) {
  has::ThingPtr ann = AddPlayer("Ann", hall_);  // here, but not in the game
  // Ann stands in the same hall but is not in the game, so she is not counted. She would see an
  // observer's line if there were one; being alone produces none.
  EXPECT_EQ(Run(bob_, "who"), Lines{info("You are all alone in this world.")});
  EXPECT_TRUE(Writes(ann).empty());
}

TEST_F(InfoTest, WhoCountsOtherPlayers) {
  has::ThingPtr ann = AddPlayerInGame("Ann", hall_);
  EXPECT_EQ(
      Run(bob_, "WHO"),
      Lines{Prompted("\x1b[0mAnn\n\nThere is currently 1 other player.\n")});
  // Bob himself is neither listed nor counted.
  EXPECT_EQ(Writes(ann),
            Lines{Seen({Yellow("You see Bob concentrate for a moment.")})});

  // Cat is in another location and still counts. Two players also switch the sentence to its
  // plural, and the words after "who" change nothing.
  AddPlayerInGame("Cat", elsewhere_);
  EXPECT_EQ(Run(bob_, "who is there"),
            Lines{Prompted("\x1b[0mAnn\nCat\n\n"
                           "There are currently 2 other players.\n")});
}

// The words COMMANDS shows, read back from its rows: each cell is a word
// padded with hard spaces to the same width, and the words run down the
// columns.
TEST_F(InfoTest, CommandsListsPlayerWordsInColumns) {
  Lines out = Run(bob_, "commands");
  ASSERT_EQ(out.size(), 1u);
  std::string text = out[0];
  const std::string prompt = "\n\x1b[35m>";
  ASSERT_TRUE(text.starts_with("\x1b[0m") && text.ends_with(prompt));
  text = text.substr(4, text.size() - 4 - prompt.size());

  const std::string hard = "\u2420";
  std::vector<std::vector<std::string>> rows;
  size_t width = 0;  // bytes of one cell
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    std::vector<std::string> cells;
    for (size_t at = 0; at < line.size();) {
      size_t pad = line.find(hard, at);
      ASSERT_NE(pad, std::string::npos) << "unpadded cell in: " << line;
      size_t next = pad;
      while (line.compare(next, hard.size(), hard) == 0) next += hard.size();
      size_t cell = pad - at + (next - pad) / hard.size();
      if (width == 0) width = cell;
      EXPECT_EQ(cell, width) << line.substr(at, pad - at);
      cells.push_back(line.substr(at, pad - at));
      at = next;
    }
    rows.push_back(cells);
    start = end + 1;
  }
  ASSERT_FALSE(rows.empty());
  const size_t columns = rows[0].size();

  std::vector<std::string> shown;
  for (size_t c = 0; c < columns; ++c) {
    for (const auto& row : rows) {
      if (c < row.size()) shown.push_back(row[c]);
    }
  }
  std::vector<std::string> expected = CommandWords();
  // QUI only says that QUIT is typed whole: no command to list.
  std::erase_if(expected, [](const std::string& w) {
    return w.empty() || w[0] == '$' || w[0] == '#' ||
           FindHandler(w) == QuitInFull;
  });
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);

  size_t longest = 0;
  for (const auto& w : expected) longest = std::max(longest, w.size());
  EXPECT_EQ(width, longest + 2);
  EXPECT_EQ(columns, 80 / (longest + 2));
  EXPECT_EQ(rows.size(), (expected.size() + columns - 1) / columns);
  // By byte value the quote marks and /PROMPT come first; "$ACT" is filed
  // but scripted, so it is not shown.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "\"");
  EXPECT_EQ(shown[1], "'");
  EXPECT_EQ(shown[2], "/PROMPT");
  EXPECT_NE(FindHandler("$ACT"), nullptr);
}

TEST_F(InfoTest, VersionNamesTheCompiler) {
#if defined(__GNUC__) && !defined(__clang__)
  // __VERSION__ is that of the compiler building this test, so the command has to be built with
  // the same one for the texts to agree.
  EXPECT_EQ(Run(bob_, "version"),
            Lines{info(std::string("Version v0.0.17, built with g++ version ") +
                       __VERSION__)});
#else
  ASSERT_EQ(Run(bob_, "version").size(), 1u);
  EXPECT_TRUE(
      Writes(bob_)[0].starts_with("\x1b[33mVersion v0.0.17, built with "));
#endif
}

TEST_F(InfoTest, PromptReportsAndSetsTheStyle) {
  has::ThingPtr ann = AddPlayer("Ann", hall_);
  // The answer comes with the prompt of the style just set.
  EXPECT_EQ(Run(bob_, "/prompt"),
            Lines{info("Prompt is currently set to brief.")});
  // Each step starts from the style the one before it left, so the order matters. With "none" the
  // colour remains and the ">" goes.
  EXPECT_EQ(Run(bob_, "/PROMPT none"),
            Lines{info("Prompt set to none.", "\x1b[35m")});
  EXPECT_EQ(Run(bob_, "/Prompt"),
            Lines{info("Prompt is currently set to none.", "\x1b[35m")});
  // An unknown style is refused and the old one kept, as the bare colour at the end shows.
  EXPECT_EQ(Run(bob_, "/prompt xyz"),
            Lines{info("Invalid prompt given.", "\x1b[35m")});
  // Only the first word after the command is used.
  EXPECT_EQ(Run(bob_, "/prompt short please"),
            Lines{info("Prompt set to short.")});
  EXPECT_EQ(Run(bob_, "/prompt"),
            Lines{info("Prompt is currently set to short.")});
  EXPECT_EQ(Run(bob_, "/prompt LONG"), Lines{info("Prompt set to long.")});
  EXPECT_EQ(Run(bob_, "/prompt brief"), Lines{info("Prompt set to brief.")});
  EXPECT_TRUE(Writes(ann).empty());
}

}  // namespace
}  // namespace tarnway::cmd::testing
