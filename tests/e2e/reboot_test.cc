// The reboot of the real server: by SIGHUP with a changed zone file, thirty
// telnet players (some with NAWS, GMCP and MCCP2) stay connected and find
// themselves where they stood with what they held, wore and wielded, in the
// new world (at a start location where their place is gone from it); a
// player in the account dialogue starts it again and logs in.
// A world that fails the check is refused, by signal or an admin's
// #REBOOT, and nothing changes for the players.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support/dialogue.h"
#include "e2e/support/telnet_client.h"
#include "e2e/support/test_server.h"
#include "e2e/support/tls_client.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kAlone = "Talking to yourself again?";
constexpr int kPlayers = 30;
constexpr const char* kPassword = "reboot-password";
// Where the players stand, by the moves from the hall that get there.
struct Place {
  const char* name;
  const char* moves;  // from the hall, one command each ("" stays)
};
constexpr Place kPlaces[] = {{"The Test Hall", ""},
                             {"The Test Yard", "e"},
                             {"The Tool Shed", "e n"},
                             {"The Old Barn", "n"}};
constexpr const char* kRefs[] = {"HALL", "YARD", "SHED", "BARN"};
constexpr int kBarn = 3;  // gone from the new world

// Where player i stands: a few in the barn, the others spread over three.
int placeOf(int i) { return i % 10 == 9 ? kBarn : i % 3; }

std::string name(int i) {
  return std::string("Reb") + char('a' + i / 26) + char('a' + i % 26);
}

// The world: linked locations (the barn north of the hall only while
// `barn`), and for each player a cap to wear, a stick to wield and a stone
// to hold where that player will stand. The yard's description is `yard`.
std::string zone(std::string_view yard, bool barn) {
  std::string z =
      "Zone: Reboot Zone\nRef: TEST\n\nA zone for the reboot.\n%%\n"
      "Ref: HALL\nName: The Test Hall\nStart:\nExits: E→YARD" +
      std::string(barn ? " N→BARN" : "") +
      "\n\nA bare hall.\n%%\n"
      "Ref: YARD\nName: The Test Yard\nExits: W→HALL N→SHED\n\n" +
      std::string(yard) +
      "\n%%\n"
      "Ref: SHED\nName: The Tool Shed\nExits: S→YARD\n\nA dark shed.\n%%\n";
  if (barn) {
    z += "Ref: BARN\nName: The Old Barn\nExits: S→HALL\n\nHay.\n%%\n";
  }
  for (int i = 0; i < kPlayers; ++i) {
    const std::string n = std::to_string(i);
    const int place = placeOf(i);
    const std::string at = place == kBarn && !barn ? "HALL" : kRefs[place];
    z += "Ref: CAP" + n + "\nName: a cap numbered " + n + "\nAliases: CAP" + n +
         "\nWearable: HEAD\nLocation: " + at + "\n\nA woollen cap.\n%%\n";
    z += "Ref: STICK" + n + "\nName: a stick numbered " + n +
         "\nAliases: STICK" + n +
         "\nWieldable: HAND\nWeapon: DAMAGE→1-2\nLocation: " + at +
         "\n\nA stout stick.\n%%\n";
    z += "Ref: STONE" + n + "\nName: a stone numbered " + n +
         "\nAliases: STONE" + n + "\nLocation: " + at +
         "\n\nA round stone.\n%%\n";
  }
  return z;
}

// The telnet options of player i: a mix of what clients do.
TelnetClient::Options clientOptions(int i) {
  TelnetClient::Options o;
  if (i % 3 == 0) o.width = 60 + i;
  o.mccp2 = i % 4 == 0;
  o.gmcp = i % 2 == 0;
  o.eor = i % 5 != 0;
  return o;
}

[[nodiscard]] bool await(TelnetClient& c, std::string_view text) {
  if (c.ReadUntil(text)) return true;
  ADD_FAILURE() << "never received: " << ::testing::PrintToString(text)
                << "\nreceived, at the end: "
                << ::testing::PrintToString(
                       c.Text().substr(c.Text().size() -
                                       std::min<size_t>(c.Text().size(), 600)));
  return false;
}

[[nodiscard]] bool say(TelnetClient& c, std::string_view line,
                       std::string_view answer) {
  return c.SendLine(line) && await(c, answer);
}

struct Player {
  int i;
  std::unique_ptr<TelnetClient> c;
  const Place* place;
};

class RebootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<TestServer>(TestServerOptions{
        .settings = {"Server.AutoSave: 0s", "Admin.Characters: Rebaa"},
        .zones = {{"test.wrj", zone("A cobbled yard.", true)}}});
  }

  // Player i logged in over telnet, in the game where it stands, holding,
  // wearing and wielding its things.
  Player enter(int i) {
    Player p{i,
             std::make_unique<TelnetClient>(server_->Port(), clientOptions(i)),
             &kPlaces[placeOf(i)]};
    TelnetClient& c = *p.c;
    const std::string n = std::to_string(i);
    EXPECT_TRUE(await(c, kAccountAsk));
    EXPECT_TRUE(say(c, "reboot-account-" + n, kPasswordAsk));
    EXPECT_TRUE(say(c, kPassword, kMenuAsk));
    EXPECT_TRUE(say(c, "1", "The Test Hall"));
    std::string moves = p.place->moves;
    for (size_t at = 0; at < moves.size(); at += 2) {
      EXPECT_TRUE(say(c, moves.substr(at, 1), "\x1b[35m>"));
    }
    for (const char* step : {"get cap", "wear cap", "get stick", "wield stick",
                             "get stone", "hold stone"}) {
      const std::string verb =
          std::string(step).substr(0, std::string(step).find(' '));
      EXPECT_TRUE(say(c, step + n, "You " + verb + " the "));
    }
    return p;
  }

  std::unique_ptr<TestServer> server_;
};

TEST_F(RebootTest, BySignalEveryoneStaysWhereTheyWereInTheNewWorld) {
  for (int i = 0; i < kPlayers; ++i) {
    CreateAccount(*server_, "reboot-account-" + std::to_string(i), kPassword,
                  name(i));
  }
  CreateAccount(*server_, "reboot-late", kPassword, "Latecomer");
  CreateAccount(*server_, "reboot-menu", kPassword, "Menuman");
  std::vector<Player> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(enter(i));
  // One in the main menu.
  TelnetClient menu(server_->Port(), {});
  ASSERT_TRUE(await(menu, kAccountAsk));
  ASSERT_TRUE(say(menu, "reboot-menu", kPasswordAsk));
  ASSERT_TRUE(say(menu, kPassword, kMenuAsk));
  // One in the account dialogue, halfway through making an account.
  TelnetClient dialogue(server_->Port(), {});
  ASSERT_TRUE(await(dialogue, kAccountAsk));
  ASSERT_TRUE(say(dialogue, "", kNewAccountAsk));
  std::vector<size_t> gmcp_before;
  for (const Player& p : players) {
    if (clientOptions(p.i).mccp2) {
      ASSERT_TRUE(p.c->Compressing()) << p.i;
    }
    gmcp_before.push_back(p.c->Gmcp().size());
  }

  // The yard changed, the barn gone.
  server_->Dir().WriteFile("zones/test.wrj",
                           zone("A freshly swept yard.", false));
  server_->Proc().Signal(SIGHUP);
  ASSERT_TRUE(server_->WaitForLog("Reboot complete:"));

  for (Player& p : players) {
    TelnetClient& c = *p.c;
    SCOPED_TRACE("player " + std::to_string(p.i));
    ASSERT_TRUE(await(c, kShimmer));
    // The LOOK after it: where the player stood (a start location for the
    // barn's), the changed zone live.
    if (p.place == &kPlaces[kBarn]) p.place = &kPlaces[0];
    ASSERT_TRUE(await(c, p.place->name));
    if (p.place == &kPlaces[1]) {
      ASSERT_TRUE(await(c, "A freshly swept yard."));
    }
    const std::string n = std::to_string(p.i);
    ASSERT_TRUE(say(c, "equipment", "a stick numbered " + n));
    EXPECT_THAT(c.Text(), HasSubstr("a cap numbered " + n));
    EXPECT_THAT(c.Text(), HasSubstr("a stone numbered " + n));
    EXPECT_FALSE(c.PeerClosed());
    EXPECT_EQ(c.ProtocolError(), "");
    if (clientOptions(p.i).mccp2) {
      // Ended before the exec, offered again after it, and on again.
      EXPECT_TRUE(c.CompressionEnded());
      EXPECT_TRUE(c.Compressing());
    }
    if (clientOptions(p.i).gmcp) {
      ASSERT_TRUE(say(c, p.place == &kPlaces[0] ? "e" : "w", "\x1b[35m>"));
      EXPECT_TRUE(
          c.WaitFor([&] { return c.Gmcp().size() > gmcp_before[p.i]; }));
    }
  }
  // The menu is shown again, and the game entered from it.
  ASSERT_TRUE(await(menu, kMenuAsk));
  ASSERT_TRUE(say(menu, "1", "The Test Hall"));
  // The dialogue starts again, and a login goes through.
  ASSERT_TRUE(await(dialogue, kAccountAsk));
  ASSERT_TRUE(say(dialogue, "reboot-late", kPasswordAsk));
  ASSERT_TRUE(say(dialogue, kPassword, "Welcome back Latecomer!"));
  EXPECT_THAT(server_->LogMessages(),
              ::testing::Contains(HasSubstr("Received SIGHUP, rebooting.")));
  // The hand-over file is gone; the data directory is still locked.
  EXPECT_FALSE(server_->Dir().Exists("handover.wrj"));
  const int lock =
      ::open(server_->Dir().Join("tarnway.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  EXPECT_NE(::flock(lock, LOCK_SH | LOCK_NB), 0);
  ::close(lock);
}

TEST_F(RebootTest, AWorldThatFailsTheCheckIsRefusedAndNothingChanges) {
  CreateAccount(*server_, "reboot-account-0", kPassword, name(0));
  CreateAccount(*server_, "reboot-account-1", kPassword, name(1));
  Player admin = enter(0);
  Player other = enter(1);
  // An exit to nowhere: the check warns.
  server_->Dir().WriteFile(
      "zones/broken.wrj",
      "Zone: Broken\nRef: BROKEN\n\nBroken.\n%%\nRef: ROOM\nName: A Room\n"
      "Exits: E→NOWHERE\n\nA room.\n%%\n");

  server_->Proc().Signal(SIGHUP);
  ASSERT_TRUE(server_->WaitForLog("Reboot refused: the check failed"));
  // The admin asks too, and is told why.
  ASSERT_TRUE(say(*admin.c, "#reboot the new room", "Reboot refused:"));
  ASSERT_TRUE(await(*admin.c, "Check failed: "));
  ASSERT_TRUE(server_->WaitForLog("Reboot refused: the check failed", 2));

  for (Player* p : {&admin, &other}) {
    TelnetClient& c = *p->c;
    ASSERT_TRUE(say(c, "look", p->place->name));
    EXPECT_THAT(c.Text(), Not(HasSubstr(std::string(kShimmer))));
    EXPECT_FALSE(c.PeerClosed());
  }
  EXPECT_THAT(server_->LogMessages(),
              Not(::testing::Contains(HasSubstr("hand-over"))));
}

TEST_F(RebootTest, TheNewProcessRebootsAgainAndAgainAndLosesNoTypedLine) {
  CreateAccount(*server_, "reboot-account-1", kPassword, name(1));
  Player p = enter(1);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("reboot " + std::to_string(round));
    // Typed just as the signal goes: handled before the hold or after the
    // exec, but once each.
    const std::string line = "say round " + std::to_string(round);
    ASSERT_TRUE(p.c->SendLine(line));
    server_->Proc().Signal(SIGHUP);
    // And typed while the connection is held: carried into the new process.
    ASSERT_TRUE(server_->WaitForLog("telnet connections held", round));
    ASSERT_TRUE(p.c->SendLine(line));
    ASSERT_TRUE(server_->WaitForLog("Reboot complete: 1 of 1", round));
    ASSERT_TRUE(await(*p.c, kShimmer));
    ASSERT_TRUE(say(*p.c, "equipment", "a stick numbered 1"));
    // Alone: each SAY is answered so, once.
    auto answered = [&] {
      size_t n = 0;
      for (size_t at = p.c->Text().find(kAlone); at != std::string::npos;
           at = p.c->Text().find(kAlone, at + 1)) {
        ++n;
      }
      return n;
    };
    ASSERT_TRUE(p.c->WaitFor([&] { return answered() >= size_t(2 * round); }));
    EXPECT_EQ(answered(), size_t(2 * round));
  }
  EXPECT_TRUE(server_->Proc().Running());
}

TEST(RebootBinaryTest, TheBinaryAtTheStartedPathRunsAndNoneThereIsRefused) {
  // The server runs from a copy, which an upgrade replaces (a new file
  // renamed over the path) or removes.
  testing::TempDir bin("tarnway-e2e-bin");
  const std::string path = bin.Join("tarnway");
  std::filesystem::copy_file(TARNWAY_BINARY, path);
  TestServer server({.settings = {"Server.AutoSave: 0s"},
                     .zones = {{"test.wrj", zone("A cobbled yard.", true)}},
                     .binary = path});
  CreateAccount(server, "reboot-account-1", kPassword, name(1));
  TelnetClient c(server.Port(), {});
  ASSERT_TRUE(await(c, kAccountAsk));
  ASSERT_TRUE(say(c, "reboot-account-1", kPasswordAsk));
  ASSERT_TRUE(say(c, kPassword, kMenuAsk));
  ASSERT_TRUE(say(c, "1", "The Test Hall"));

  std::filesystem::copy_file(TARNWAY_BINARY, path + ".new");
  std::filesystem::rename(path + ".new", path);
  server.Proc().Signal(SIGHUP);
  ASSERT_TRUE(server.WaitForLog("Reboot complete: 1 of 1"));
  ASSERT_TRUE(await(c, kShimmer));

  std::filesystem::remove(path);
  server.Proc().Signal(SIGHUP);
  ASSERT_TRUE(server.WaitForLog("Reboot refused: cannot open " + path));
  ASSERT_TRUE(say(c, "look", "The Test Hall"));
  EXPECT_EQ(c.Text().find(kShimmer), c.Text().rfind(kShimmer));
}

TEST(RebootTlsTest, ATlsPlayerIsToldSavedAndClosedAndLogsInAgainAfter) {
  testing::TempDir certs("tarnway-e2e-certs");
  ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt "
                         "ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
                         "/CN=localhost -keyout '" +
                         certs.Join("key.pem") + "' -out '" +
                         certs.Join("cert.pem") + "' >/dev/null 2>&1")
                            .c_str()),
            0);
  const uint16_t tls_port = FreePort();
  TestServer server({.settings = {"Server.AutoSave: 0s",
                                  "Server.TLSPort: " + std::to_string(tls_port),
                                  "TLS.Cert: " + certs.Join("cert.pem"),
                                  "TLS.Key: " + certs.Join("key.pem")},
                     .zones = {{"test.wrj", zone("A cobbled yard.", true)}}});
  ASSERT_TRUE(server.WaitForLog("127.0.0.1:" + std::to_string(tls_port)));
  CreateAccount(server, "reboot-account-0", kPassword, name(0));
  auto play = [&] {
    auto c = std::make_unique<TlsClient>(tls_port);
    EXPECT_TRUE(c->ReadUntil(kAccountAsk)) << c->Pending();
    for (auto [line, answer] :
         std::vector<std::pair<std::string, std::string_view>>{
             {"reboot-account-0", kPasswordAsk},
             {kPassword, kMenuAsk},
             {"1", "The Test Hall"}}) {
      EXPECT_TRUE(c->SendLine(line) && c->ReadUntil(answer))
          << line << ": " << c->Pending();
    }
    return c;
  };
  auto c = play();
  ASSERT_TRUE(c->SendLine("get cap0") && c->ReadUntil("You get the"));

  server.Proc().Signal(SIGHUP);
  // Told, then closed; its QUIT saved the cap.
  ASSERT_TRUE(c->ReadUntil("The server is rebooting.")) << c->Pending();
  EXPECT_TRUE(c->ReadUntilClosed());
  ASSERT_TRUE(server.WaitForLog("Reboot complete: 0 of 0 connections"));
  // The new process listens on the TLS port again.
  ASSERT_TRUE(server.WaitForLog("127.0.0.1:" + std::to_string(tls_port), 2));
  auto again = play();
  ASSERT_TRUE(again->SendLine("inventory") &&
              again->ReadUntil("a cap numbered 0"))
      << again->Pending();
}

}  // namespace
}  // namespace tarnway::e2e
