// Character names are unique across accounts, whatever their case, and stay
// so when the server starts again; player files that share a name from
// before still load.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/support/dialogue.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(NamesE2ETest, ANameIsTakenAcrossARestartAndOldDuplicatesStillLoad) {
  TestServer server;
  const std::string ann =
      CreateAccount(server, "ann-account-1", "ann-password", "Ann");
  CreateAccount(server, "bea-account-1", "bea-password", "Bea");
  // CreateAccount gives the first account's stem again: find the second.
  std::string bea;
  for (const std::string& m : server.LogMessages())
    if (m.find("New account created: ") != std::string::npos)
      bea = TestServer::StemOf(m);
  ASSERT_NE(bea, ann);
  server.Restart();

  // The name in another case is refused at the name prompt.
  auto c = Greeted(server);
  ASSERT_TRUE(Say(*c, "", kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "other-account", kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "other-password", kConfirmAsk));
  ASSERT_TRUE(Say(*c, "other-password", kNameAsk));
  ASSERT_TRUE(Say(*c, "aNN", "The name 'aNN' is already taken"));
  ASSERT_TRUE(Await(*c, kNameAsk));
  ASSERT_TRUE(Say(*c, "Cal", kGenderAsk));
  ASSERT_TRUE(Say(*c, "m", kMenuAsk));
  ASSERT_TRUE(Say(*c, "0", kBye));

  // A file from before the index that shares Ann's name: Bea's account now
  // holds a copy of Ann's character, and it still logs in.
  server.Dir().WriteFile(
      "players/" + bea + ".wrj",
      readFile(server.Dir().Join("players/" + ann + ".wrj")));
  server.Restart();
  auto d = Greeted(server);
  ASSERT_TRUE(Say(*d, "bea-account-1", kPasswordAsk));
  ASSERT_TRUE(Say(*d, "ann-password", "Welcome back Ann!"));
}

}  // namespace
}  // namespace tarnway::e2e
