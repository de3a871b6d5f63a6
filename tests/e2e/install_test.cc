// `make install`: `cmake --install` of this build, staged under a DESTDIR,
// puts the server, the bundled world, the browser client and the systemd
// unit where a Debian system keeps them, with the unit and the world's
// settings naming the installed paths; the installed server passes its
// check on a copy of the installed world, as the unit's first start makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/support/process.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs the program to its end; its exit status, or -1.
int runToEnd(ProcessOptions options) {
  Process process(options);
  if (!process.Wait(std::chrono::seconds(120))) return -1;
  return process.ExitCode().value_or(-1);
}

TEST(InstallTest, PutsEverythingWhereADebianSystemKeepsIt) {
  testing::TempDir stage("tarnway-install");
  testing::TempDir logs("tarnway-install-log");
  ProcessOptions install;
  install.binary = TARNWAY_CMAKE;
  install.args = {"--install", fs::path(TARNWAY_BINARY).parent_path().string(),
                  "--prefix", "/usr"};
  install.env["DESTDIR"] = stage.Path();
  install.stdout_path = logs.Join("install.log");
  install.stderr_path = logs.Join("install.err");
  ASSERT_EQ(runToEnd(install), 0) << readFile(logs.Join("install.err"));

  const fs::path root = stage.Path();
  const fs::path share = root / "usr/share/tarnway";
  EXPECT_TRUE(fs::is_regular_file(root / "usr/bin/tarnway"));
  EXPECT_TRUE(fs::is_regular_file(share / "data/config.wrj"));
  EXPECT_TRUE(fs::is_regular_file(share / "data/zones/village.wrj"));
  EXPECT_TRUE(fs::is_regular_file(share / "web/index.html"));
  EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/tarnway/README.md"));
  // No player of the build machine is ever installed, nor the index of
  // their names (a server run from the checkout makes one in data/).
  if (fs::exists(share / "data/players")) {
    EXPECT_TRUE(fs::is_empty(share / "data/players"));
  }
  EXPECT_FALSE(fs::exists(share / "data/player_names.wrj"));

  const std::string unit =
      readFile(root / "usr/lib/systemd/system/tarnway.service");
  EXPECT_THAT(unit, HasSubstr("\nExecStart=/usr/bin/tarnway\n"));
  EXPECT_THAT(unit, HasSubstr("cp -R /usr/share/tarnway/data/. "
                              "/var/lib/tarnway/"));
  EXPECT_THAT(unit, HasSubstr("\nEnvironment=TARNWAY_DIR=/var/lib/tarnway\n"));
  EXPECT_THAT(unit, HasSubstr("\nKillSignal=SIGTERM\n"));
  // A copy of the world keeps finding the installed client.
  EXPECT_THAT(readFile(share / "data/config.wrj"),
              HasSubstr("\nWeb.Root: /usr/share/tarnway/web\n"));

  // What the unit's first start does, then the check an operator runs.
  testing::TempDir state("tarnway-install-state");
  fs::copy(share / "data", state.Path(), fs::copy_options::recursive);
  ProcessOptions check;
  check.binary = (root / "usr/bin/tarnway").string();
  check.args = {"--check", state.Path()};
  check.stderr_path = logs.Join("check.log");
  EXPECT_EQ(runToEnd(check), 0) << readFile(logs.Join("check.log"));
}

}  // namespace
}  // namespace tarnway::e2e
