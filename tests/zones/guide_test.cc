// The builders' guide (docs/building.md) cannot fall behind the loader:
// every ```wrj block in it is a complete zone, and each one must load,
// link and pass the linter without a single warning.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "log/log.h"
#include "zones/lint.h"
#include "zones_fixture.h"

namespace tarnway::zones {
namespace {

struct Block {
  int line = 0;  // of its opening fence, counted from 1
  std::string text;
};

// The ```wrj blocks of a Markdown file, in order.
std::vector<Block> wrjBlocks(const std::string& path) {
  std::ifstream in(path);
  std::vector<Block> blocks;
  std::string line;
  bool inside = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!inside && line == "```wrj") {
      inside = true;
      blocks.push_back({number, ""});
    } else if (inside && line.starts_with("```")) {
      inside = false;
    } else if (inside) {
      blocks.back().text += line + "\n";
    }
  }
  EXPECT_FALSE(inside) << path << ": the last ```wrj block is not closed";
  return blocks;
}

using GuideTest = ZonesFixture;

TEST_F(GuideTest, EveryExampleLoadsWithoutAWarning) {
  const std::string guide =
      std::string(TARNWAY_SOURCE_DIR) + "/docs/building.md";
  const std::vector<Block> blocks = wrjBlocks(guide);
  ASSERT_FALSE(blocks.empty()) << "no ```wrj blocks in " << guide;
  for (const Block& block : blocks) {
    SCOPED_TRACE("docs/building.md:" + std::to_string(block.line));
    WriteZone("guide.wrj", block.text);
    log::ResetWarningsForTest();
    testing::LogCapture capture;
    Load();
    Lint(Zones());
    EXPECT_EQ(log::Warnings(), 0u)
        << ::testing::PrintToString(capture.Messages());
    EXPECT_FALSE(Zones().contains("VOID")) << "the block makes no location";
    event::DiscardAllForTest();
    ResetForTest();
  }
}

}  // namespace
}  // namespace tarnway::zones
