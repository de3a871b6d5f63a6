// The data directory's lock and the offline account tools' lookups: which
// file an operator's word names, and what --list-accounts shows of each.
#include "server/account_tools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "frontend/secret.h"
#include "server/data_lock.h"
#include "testing/data_dir.h"

namespace tarnway::server {
namespace {

using ::testing::HasSubstr;

// A made-up stem, not derived from an account id, so Ann can be found by file or character only,
// while Bob's stem comes from AccountStem.
constexpr std::string_view kAnnStem = "0123456789abcdef0123456789abcdef";

// The account record comes first and the character's record second; a file that ends after the
// first has no character to show.
std::string playerFile(std::string_view name) {
  return "Account: x\n%%\nName: " + std::string(name) + "\n%%\n";
}

class AccountToolsTest : public ::testing::Test {
 protected:
  // Two good accounts, one file without a character, and one that has a character but not the .wrj
  // extension.
  AccountToolsTest() {
    write(std::string(kAnnStem) + ".wrj", playerFile("Ann"));
    write(frontend::AccountStem("bob's login") + ".wrj", playerFile("Bob"));
    write("damaged.wrj", "Account: x\n%%\n");
    write("notes.txt", playerFile("Zed"));
  }

  // The stream is a temporary, closed at the end of the statement, so the text is in the file on
  // return. It does not create the "players" directory, which has to exist already.
  void write(const std::string& file, const std::string& text) {
    std::ofstream(std::filesystem::path(data_.Path()) / "players" / file)
        << text;
  }

  std::filesystem::path players() const {
    return std::filesystem::path(data_.Path()) / "players";
  }

  // Built before the constructor's body runs, which is why that body can already write into it.
  testing::TempDataDir data_{config::Server.DataDir, "tarnway-tools"};
};

TEST_F(AccountToolsTest, FindsTheAccountByFileCharacterOrAccountId) {
  const std::string bob = frontend::AccountStem("bob's login");
  struct Case {
    std::string given;
    std::string stem;
  };
  // Character names match in any case. "Zed" stands only in notes.txt, so it is not found, and a
  // word with a path in it is refused even though it leads back to Ann's stem.
  for (const Case& c :
       {Case{std::string(kAnnStem), std::string(kAnnStem)},
        Case{std::string(kAnnStem) + ".wrj", std::string(kAnnStem)},
        Case{"ann", std::string(kAnnStem)}, Case{"BOB", bob},
        Case{"bob's login", bob}, Case{"Zed", ""}, Case{"nobody", ""},
        Case{"../players/" + std::string(kAnnStem), ""}}) {
    EXPECT_EQ(FindAccountStem(players(), c.given), c.stem) << c.given;
  }
}

// notes.txt is left out, but the damaged file is listed with "-" for its character. Ann's stem
// sorts first, as it starts with "0"; the entry between is not checked.
TEST_F(AccountToolsTest, ListsEveryAccountFileWithItsCharacter) {
  std::vector<AccountEntry> list = ListAccounts(players());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].file, std::string(kAnnStem) + ".wrj");
  EXPECT_EQ(list[0].character, "Ann");
  EXPECT_THAT(list[0].saved, HasSubstr(" UTC"));
  EXPECT_EQ(list[2].file, "damaged.wrj");
  EXPECT_EQ(list[2].character, "-");
}

TEST_F(AccountToolsTest, TheLockIsHeldUntilReleasedAndTheFileGoesWithIt) {
  // Nothing has taken the lock yet, so asking must answer no instead of failing.
  EXPECT_FALSE(DataLockHeld(DataLockPath()));
  std::string why;
  ASSERT_TRUE(AcquireDataLock(&why)) << why;
  EXPECT_TRUE(DataLockHeld(DataLockPath()));
  // A second server on the same directory (another open of the file) is
  // refused, and says why.
  EXPECT_FALSE(AcquireDataLock(&why));
  EXPECT_THAT(why, HasSubstr("another server is using this data directory"));
  ReleaseDataLock();
  EXPECT_FALSE(std::filesystem::exists(DataLockPath()));
  // Asked again once the file is gone: a missing file counts as not held.
  EXPECT_FALSE(DataLockHeld(DataLockPath()));
  ReleaseDataLock();  // idempotent
}

}  // namespace
}  // namespace tarnway::server
