// Helpers of the tests that save players: a temporary data directory (see
// testing/data_dir.h) and what a saved file holds. Header only; owned by each
// test.
#ifndef TARNWAY_TESTS_CMD_PLAYER_FIXTURE_H_
#define TARNWAY_TESTS_CMD_PLAYER_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "attr/player.h"
#include "cmd/player_file.h"
#include "config/config.h"
#include "has/thing.h"
#include "recordjar/recordjar.h"
#include "testing/data_dir.h"

namespace tarnway::cmd::testing {

// The players' data directory, made the configured one.
class TempDataDir : public ::tarnway::testing::TempDataDir {
 public:
  TempDataDir() : ::tarnway::testing::TempDataDir(config::Server.DataDir) {}
};

// A 32-digit stem as login makes them.
inline constexpr std::string_view kStem = "0123456789abcdef0123456789abcdef";

// Gives the player the account details of a created account.
inline void SetAccount(const has::ThingPtr& player,
                       std::string_view stem = kStem) {
  attr::FindPlayer(*player).Account().Set(
      std::string(stem), "hash", "salt",
      std::chrono::sys_seconds(std::chrono::seconds(1704067200)));
}

// The whole file, or "" when it cannot be read.
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The records of the player's saved file.
inline recordjar::Jar ReadPlayerFile(std::string_view stem = kStem) {
  std::ifstream in(PlayerFilePath(stem, ".wrj"), std::ios::binary);
  return recordjar::Read(in, kPlayerFreeText);
}

}  // namespace tarnway::cmd::testing

#endif  // TARNWAY_TESTS_CMD_PLAYER_FIXTURE_H_
