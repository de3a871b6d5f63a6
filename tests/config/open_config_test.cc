// Finding config.wrj from TARNWAY_DIR and the working directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "config/config_fixture.h"
#include "config/load.h"
#include "testing/log_capture.h"

namespace tarnway::config {
namespace {

// Which file a TARNWAY_DIR value opens. In every case the working directory
// is the test's temporary directory {D}, where each case's files exist:
// {D}/data/config.wrj, {D}/data/test.wrj, {D}/game/config.wrj,
// {D}/game/test.wrj, {D}/game/TEST.WRJ/config.wrj and {D}/NONE/config.wrj.
struct FoundCase {
  // Paths are written with {D} because the temporary directory is known only at run time; Expand()
  // fills it in.
  const char* name;
  // Unset and set but empty are separate cases, although both lead to data/config.wrj.
  std::optional<const char*> env;  // nullopt: the variable is not set
  const char* want;                // the opened path
};

class OpenConfigFoundTest : public ConfigFixture,
                            public ::testing::WithParamInterface<FoundCase> {
 protected:
  // The override must call the base version, or the fixture's own preparation would be skipped.
  void SetUp() override {
    ConfigFixture::SetUp();
    for (const char* f :
         {"data/config.wrj", "data/test.wrj", "game/config.wrj",
          "game/test.wrj", "game/TEST.WRJ/config.wrj", "NONE/config.wrj"}) {
      WriteFile(f, f);  // Each file holds its own relative name.
    }
  }
};

TEST_P(OpenConfigFoundTest, OpensFile) {
  const FoundCase& c = GetParam();
  // Both unset and empty give "" here; the difference is kept by calling SetEnv only when the case
  // has a value.
  std::string env = c.env ? Expand(*c.env) : "";
  if (c.env) SetEnv(env);
  testing::LogCapture log;

  OpenResult r = OpenConfig();

  // Success means no error text and a file. The second is asserted because the file is
  // dereferenced below.
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.file.has_value());
  std::string want = Expand(c.want);
  EXPECT_EQ(r.file->Path(), want);
  // Cutting off {D} and its slash turns {D}/game/test.wrj into game/test.wrj, the text written
  // into that file. This proves that the right file was opened and not merely that the right path
  // was reported.
  EXPECT_EQ(r.file->ReadAll(), want.substr(dir_.size() + 1));

  std::vector<std::string> logged;
  // An empty variable is handled as if unset and is not reported as found.
  if (!env.empty())
    logged.push_back("Found environment variable TARNWAY_DIR=" + env);
  logged.push_back("Found configuration file: " + want);
  EXPECT_EQ(log.Messages(), logged);
}

// A bare file name is looked up in data, but a bare directory name in the working directory. In
// the case with "x/..", no directory x exists, so the path must be simplified as text before it is
// opened. NONE with any directory part is an ordinary directory.
INSTANTIATE_TEST_SUITE_P(
    Values, OpenConfigFoundTest,
    ::testing::Values(
        FoundCase{"Unset", std::nullopt, "{D}/data/config.wrj"},
        FoundCase{"Empty", "", "{D}/data/config.wrj"},
        FoundCase{"Directory", "{D}/game", "{D}/game/config.wrj"},
        FoundCase{"DirectoryWithSlash", "{D}/game/", "{D}/game/config.wrj"},
        FoundCase{"WrjFile", "{D}/game/test.wrj", "{D}/game/test.wrj"},
        // Only a lower-case ".wrj" names a file.
        FoundCase{"UpperCaseExtensionIsDirectory", "{D}/game/TEST.WRJ",
                  "{D}/game/TEST.WRJ/config.wrj"},
        FoundCase{"BareFileNameInData", "test.wrj", "{D}/data/test.wrj"},
        FoundCase{"RelativeDirectory", "game", "{D}/game/config.wrj"},
        FoundCase{"RelativeUncleanFile", "./game//x/../test.wrj",
                  "{D}/game/test.wrj"},
        FoundCase{"NoneWithDirectoryIsDirectory", "{D}/NONE",
                  "{D}/NONE/config.wrj"},
        FoundCase{"RelativeNoneDirectory", "./NONE", "{D}/NONE/config.wrj"}),
    [](const auto& c) { return c.param.name; });

class OpenConfigTest : public ConfigFixture {};

TEST_F(OpenConfigTest, NoneInAnyCaseWantsNoFile) {
  for (const char* none : {"NONE", "none", "NoNe"}) {
    SetEnv(none);
    // Created anew in each round, so the exact list below holds only the message of this spelling.
    testing::LogCapture log;
    OpenResult r = OpenConfig();
    EXPECT_FALSE(r.file.has_value()) << none;
    // No file together with no error is how a caller tells "none wanted" from a failed search.
    EXPECT_EQ(r.error, "") << none;
    EXPECT_THAT(
        log.Messages(),
        ::testing::ElementsAre(
            std::string("Found environment variable TARNWAY_DIR=") + none));
  }
}

struct ErrorCase {
  const char* name;
  std::optional<const char*> env;
  const char* want;
};

class OpenConfigErrorTest : public ConfigFixture,
                            public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(OpenConfigErrorTest, ReportsError) {
  // Needed by two cases: it is a directory whose name looks like a file, and it makes game exist
  // without a config.wrj. Linux lets a directory be opened for reading, so a successful open alone
  // does not prove that there is a file.
  MakeDir("game/dir.wrj");
  if (GetParam().env) SetEnv(Expand(*GetParam().env));
  testing::LogCapture log;

  OpenResult r = OpenConfig();

  EXPECT_FALSE(r.file.has_value());
  EXPECT_EQ(r.error, Expand(GetParam().want));
  EXPECT_FALSE(log.Contains("Found configuration file"));
}

// The errors have the form "open", path, system error text, and the path is the resolved one,
// which shows where the search went.
INSTANTIATE_TEST_SUITE_P(
    Values, OpenConfigErrorTest,
    ::testing::Values(
        ErrorCase{"DefaultMissing", std::nullopt,
                  "open {D}/data/config.wrj: No such file or directory"},
        ErrorCase{"DirectoryWithoutFile", "{D}/game",
                  "open {D}/game/config.wrj: No such file or directory"},
        ErrorCase{"MissingWrjFile", "{D}/game/gone.wrj",
                  "open {D}/game/gone.wrj: No such file or directory"},
        ErrorCase{"DirectoryNamedAsFile", "{D}/game/dir.wrj",
                  "open {D}/game/dir.wrj: Is a directory"}),
    [](const auto& c) { return c.param.name; });

// A working directory that has been removed cannot be found; the error is
// returned rather than a path made up.
TEST_F(OpenConfigTest, LostWorkingDirectoryIsAnError) {
  // The process must enter the directory before removing it. Linux allows this for an empty
  // directory, and asking for the working directory then fails. With TARNWAY_DIR unset, the search
  // depends on that answer.
  std::string gone = MakeDir("gone");
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  ASSERT_EQ(::rmdir(gone.c_str()), 0);

  OpenResult r = OpenConfig();

  EXPECT_FALSE(r.file.has_value());
  EXPECT_THAT(r.error, ::testing::HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace tarnway::config
