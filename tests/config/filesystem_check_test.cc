// The permission probe in the data directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/config_fixture.h"
#include "config/load.h"

namespace tarnway::config {
namespace {

using ::testing::StartsWith;

class FilesystemCheckTest : public ConfigFixture {};

TEST_F(FilesystemCheckTest, PermissionsStickAndProbeIsRemoved) {
  PermissionCheck r = FilesystemCheck(dir_);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(Exists("check.tmp"));
}

// The creation mode is filtered by the umask; the explicit change must not
// depend on it.
TEST_F(FilesystemCheckTest, RestrictiveUmaskDoesNotMatter) {
  mode_t old = ::umask(0077);
  PermissionCheck r = FilesystemCheck(dir_);
  ::umask(old);
  EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(FilesystemCheckTest, StaleProbeIsReplacedAndRemoved) {
  std::string probe = WriteFile("check.tmp", "left over");
  ASSERT_EQ(::chmod(probe.c_str(), 0400), 0);
  PermissionCheck r = FilesystemCheck(dir_ + "/");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(Exists("check.tmp"));
}

TEST_F(FilesystemCheckTest, UnremovableProbeIsAnError) {
  // A non-empty directory named like the probe cannot be removed as a file.
  WriteFile("check.tmp/keep", "");
  PermissionCheck r = FilesystemCheck(dir_);
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, StartsWith("remove " + Path("check.tmp") + ": "));
  EXPECT_TRUE(Exists("check.tmp/keep"));
}

TEST_F(FilesystemCheckTest, MissingDirectoryIsAnError) {
  PermissionCheck r = FilesystemCheck(Path("nowhere"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "open " + Path("nowhere/check.tmp") +
                         ": No such file or directory");
}

}  // namespace
}  // namespace tarnway::config
