// Telnet over TCP against the real server, with a scripted telnet client:
// the password is never echoed and echo comes back after it; output folds at
// the NAWS width and follows a resize; MSSP answers with the player count;
// GMCP Room.Info after each move, Char.Vitals after a hit, what is said;
// a whole MCCP2 session inflates cleanly; Ctrl-C from Debian's telnet is
// answered; and a client that speaks no telnet gets the offers, then exactly
// the old text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/support/dialogue.h"
#include "e2e/support/telnet_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A hall with a description long enough to fold, and a yard east of it.
const char* const kFoldZone =
    "Zone: Fold Zone\n"
    "Ref: FOLD\n"
    "\n"
    "A zone for folding.\n"
    "%%\n"
    "Ref: HALL\n"
    "Name: The Long Hall\n"
    "Start:\n"
    "Exits: E→YARD\n"
    "\n"
    "A long hall of grey stone, its walls hung with faded tapestries of "
    "hunting scenes, hounds and horses and men with spears, all of them "
    "worn thin by the years and the damp that creeps in from the yard "
    "outside, where rain falls more often than not on the cobbles and "
    "the old well.\n"
    "%%\n"
    "Ref: YARD\n"
    "Name: The Wet Yard\n"
    "Exits: W→HALL\n"
    "\n"
    "A cobbled yard, wet with rain.\n"
    "%%\n";

[[nodiscard]] bool Await(TelnetClient& c, std::string_view text) {
  if (c.ReadUntil(text)) return true;
  ADD_FAILURE() << "never received: " << ::testing::PrintToString(text)
                << "\nreceived: " << ::testing::PrintToString(c.Text()) << "\n"
                << c.ProtocolError();
  return false;
}

[[nodiscard]] bool Say(TelnetClient& c, std::string_view line,
                       std::string_view answer) {
  return c.SendLine(line) && Await(c, answer);
}

// The columns a line takes on a terminal: escape sequences take none, a
// UTF-8 character one.
size_t columns(std::string_view line) {
  size_t n = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() &&
             !(line[i] >= '@' && line[i] <= '~' && line[i] != '['))
        ++i;
      continue;
    }
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The widest line of the text.
size_t widest(const std::string& text) {
  size_t most = 0, start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    most = std::max(most,
                    columns(std::string_view(text).substr(start, end - start)));
    start = end + 2;
  }
  return most;
}

class TelnetE2ETest : public ::testing::Test {
 protected:
  TelnetE2ETest() : server_(options()) {}

  static TestServerOptions options() {
    TestServerOptions o;
    o.zones = {{"fold.wrj", kFoldZone}};
    o.settings = {"Mssp.Name: E2E Land", "Mssp.Contact: admin@example.org"};
    return o;
  }

  std::unique_ptr<TelnetClient> Connect(TelnetClient::Options o = {}) {
    return std::make_unique<TelnetClient>(server_.Port(), std::move(o));
  }

  // Waits for the password prompt and for the client to be told to hide
  // what is typed; sends the password; checks that echo came back with a
  // line end before the answer.
  void password(TelnetClient& c, std::string_view ask, std::string_view pw,
                std::string_view answer) {
    ASSERT_TRUE(Await(c, ask));
    ASSERT_TRUE(c.WaitFor([&] { return c.ServerEchoes(); })) << "echo stays on";
    const size_t changes = c.EchoChanges().size();
    ASSERT_TRUE(Say(c, pw, answer));
    // Echo came back (the next prompt may hide it again at once), and the
    // text after that starts on a fresh line.
    ASSERT_TRUE(c.WaitFor([&] {
      return c.EchoChanges().size() > changes &&
             !c.EchoChanges()[changes].second;
    }));
    EXPECT_EQ(c.Text().substr(c.EchoChanges()[changes].first, 2), "\r\n");
  }

  // Creates the account on c and enters the game.
  void createAndEnter(TelnetClient& c, std::string_view id, std::string_view pw,
                      std::string_view name) {
    ASSERT_TRUE(Await(c, kAccountAsk));
    ASSERT_TRUE(Say(c, "", kNewAccountAsk));
    ASSERT_TRUE(Say(c, id, kNewPasswordAsk));
    password(c, "cancel:", pw, kConfirmAsk);
    password(c, "cancel:", pw, kNameAsk);
    ASSERT_TRUE(Say(c, name, kGenderAsk));
    ASSERT_TRUE(Say(c, "f", kMenuAsk));
    ASSERT_TRUE(Say(c, "1", "The Long Hall"));
    ASSERT_TRUE(Await(c, ">"));
  }

  TestServer server_;
};

TEST_F(TelnetE2ETest, PasswordsAreNeverEchoedAndEchoComesBackAfter) {
  auto c = Connect();
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*c, "echo-account", "echo-password", "Eve"));
  ASSERT_TRUE(Say(*c, "quit", kMenuAsk));
  ASSERT_TRUE(Say(*c, "0", kBye));
  // Hidden twice, shown twice, each change once.
  ASSERT_EQ(c->EchoChanges().size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(c->EchoChanges()[i].second, i % 2 == 0);
  EXPECT_THAT(c->Text(), Not(HasSubstr("echo-password")));

  auto again = Connect();
  ASSERT_TRUE(Await(*again, kAccountAsk));
  ASSERT_TRUE(Say(*again, "echo-account", kPasswordAsk));
  ASSERT_NO_FATAL_FAILURE(
      password(*again, "cancel:", "echo-password", "Welcome back Eve!"));
  EXPECT_EQ(again->EchoChanges().size(), 2u);
  EXPECT_THAT(again->Text(), Not(HasSubstr("echo-password")));
}

// tintin++ leaves WONT ECHO unanswered; the next password is hidden all
// the same.
TEST_F(TelnetE2ETest, EveryPasswordIsHiddenForAClientThatSkipsAnswers) {
  auto c = Connect({.acknowledge_wont = false});
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*c, "skip-account", "skip-password", "Sid"));
  EXPECT_EQ(c->EchoChanges().size(), 4u);
  EXPECT_THAT(c->Text(), Not(HasSubstr("skip-password")));
}

TEST_F(TelnetE2ETest, FoldsAtTheWindowWidthAndFollowsAResize) {
  auto c = Connect({.width = 60});
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*c, "fold-account", "fold-password", "Flo"));
  c->SendLine("look");
  auto at60 = c->ReadUntil("the old well.");
  ASSERT_TRUE(at60.has_value());
  EXPECT_LE(widest(*at60), 60u);
  EXPECT_GT(widest(*at60), 45u);

  ASSERT_TRUE(c->Resize(120));
  c->SendLine("look");
  auto at120 = c->ReadUntil("the old well.");
  ASSERT_TRUE(at120.has_value());
  EXPECT_LE(widest(*at120), 120u);
  EXPECT_GT(widest(*at120), 80u);
}

TEST_F(TelnetE2ETest, MsspAnswersWithThePlayerCount) {
  auto player = Connect();
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*player, "mssp-account", "mssp-password", "Max"));

  auto crawler = Connect({.ttypes = {}, .gmcp = false});
  ASSERT_TRUE(crawler->WaitFor([&] { return crawler->MsspAnswers() > 0; }));
  auto mssp = crawler->Mssp();
  EXPECT_EQ(mssp["NAME"], "E2E Land");
  EXPECT_EQ(mssp["PLAYERS"], "1");
  EXPECT_EQ(mssp["PORT"], std::to_string(server_.Port()));
  EXPECT_EQ(mssp["CODEBASE"], "Tarnway");
  EXPECT_EQ(mssp["CONTACT"], "admin@example.org");
  EXPECT_EQ(mssp["ROOMS"], "2");
  EXPECT_GT(std::stoll(mssp["UPTIME"]), 1700000000);

  // The count is current when asked again.
  ASSERT_TRUE(Say(*player, "quit", kMenuAsk));
  ASSERT_TRUE(crawler->AskMssp());
  ASSERT_TRUE(crawler->WaitFor([&] { return crawler->MsspAnswers() > 1; }));
  EXPECT_EQ(crawler->Mssp().at("PLAYERS"), "0");
}

// The last GMCP message of the package, parsed; null when none came.
nlohmann::json last(const TelnetClient& c, std::string_view package) {
  for (auto it = c.Gmcp().rbegin(); it != c.Gmcp().rend(); ++it) {
    if (it->first == package) return nlohmann::json::parse(it->second);
  }
  return nullptr;
}
size_t count(const TelnetClient& c, std::string_view package) {
  size_t n = 0;
  for (const auto& [p, json] : c.Gmcp()) n += p == package;
  return n;
}

TEST_F(TelnetE2ETest, GmcpRoomInfoOnEveryMoveVitalsAfterAHitAndWhatIsSaid) {
  auto ann = Connect(
      {.gmcp_hello = {R"(Core.Hello {"client":"E2E","version":"1"})",
                      R"(Core.Supports.Set ["Char 1","Room 1","Comm 1"])"}});
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*ann, "gmcp-account", "gmcp-password", "Ann"));
  EXPECT_EQ(last(*ann, "Char.Name")["name"], "Ann");
  ASSERT_TRUE(ann->WaitFor([&] { return count(*ann, "Room.Info") == 1; }));
  nlohmann::json hall = last(*ann, "Room.Info");
  EXPECT_EQ(hall["name"], "The Long Hall");
  EXPECT_EQ(hall["zone"], "Fold Zone");
  EXPECT_GT(hall["num"].get<int64_t>(), 0);
  ASSERT_TRUE(hall["exits"].contains("e"));

  ASSERT_TRUE(Say(*ann, "east", "The Wet Yard"));
  ASSERT_TRUE(ann->WaitFor([&] { return count(*ann, "Room.Info") == 2; }));
  nlohmann::json yard = last(*ann, "Room.Info");
  EXPECT_EQ(yard["name"], "The Wet Yard");
  EXPECT_EQ(yard["num"], hall["exits"]["e"]);
  EXPECT_EQ(yard["exits"]["w"], hall["num"]);
  ASSERT_TRUE(Say(*ann, "west", "The Long Hall"));
  ASSERT_TRUE(ann->WaitFor([&] { return count(*ann, "Room.Info") == 3; }));
  EXPECT_EQ(last(*ann, "Room.Info")["num"], hall["num"]);

  // Bob comes in and hits Ann: her client's health bar hears of it.
  auto bob = Connect();
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*bob, "bobs-account", "bobs-password", "Bob"));
  ASSERT_TRUE(Say(*bob, "hit ann", "You hit Ann"));
  ASSERT_TRUE(Await(*ann, "Bob hits you."));
  ASSERT_TRUE(ann->WaitFor([&] {
    nlohmann::json v = last(*ann, "Char.Vitals");
    return v.is_object() && v["hp"] < v["maxhp"];
  }));
  EXPECT_EQ(last(*ann, "Char.Vitals")["maxhp"], 30);

  ASSERT_TRUE(Say(*bob, "say well met", "You say: well met"));
  ASSERT_TRUE(
      ann->WaitFor([&] { return count(*ann, "Comm.Channel.Text") > 0; }));
  nlohmann::json said = last(*ann, "Comm.Channel.Text");
  EXPECT_EQ(said["channel"], "say");
  EXPECT_EQ(said["talker"], "Bob");
  EXPECT_EQ(said["text"], "Bob says: well met");
}

TEST_F(TelnetE2ETest, AWholeSessionThroughMccp2) {
  auto c = Connect({.width = 80, .mccp2 = true});
  ASSERT_TRUE(c->WaitFor([&] { return c->Compressing(); }));
  ASSERT_NO_FATAL_FAILURE(
      createAndEnter(*c, "zlib-account", "zlib-password", "Zed"));
  ASSERT_TRUE(Say(*c, "look", "tapestries"));
  ASSERT_TRUE(Say(*c, "east", "The Wet Yard"));
  ASSERT_TRUE(Say(*c, "quit", kMenuAsk));
  ASSERT_TRUE(Say(*c, "0", kBye));
  ASSERT_TRUE(c->ReadUntilClosed());
  EXPECT_EQ(c->ProtocolError(), "");
  EXPECT_TRUE(c->CompressionEnded()) << "the stream had no clean end";
  EXPECT_LT(c->CompressedBytes(), c->InflatedBytes());
  // Prompts were marked all along.
  EXPECT_GT(c->PromptMarks().size(), 8u);
  EXPECT_THAT(c->Text(), HasSubstr("Bye bye...\r\n\r\n\x1b[0m"));
}

TEST_F(TelnetE2ETest, PromptsAreMarkedWithEorOrGoAhead) {
  constexpr std::string_view kAsk = "cancel:\r\n\x1b[35m>";
  for (bool eor : {true, false}) {
    auto c = Connect({.eor = eor});
    ASSERT_TRUE(Await(*c, kAccountAsk));
    // The greeting goes before the client has answered anything; the next
    // prompt is marked, right after its last byte.
    ASSERT_TRUE(Say(*c, "mark-account", kAsk));
    ASSERT_TRUE(c->WaitFor([&] { return !c->PromptMarks().empty(); }));
    EXPECT_EQ(c->PromptMarks().back(), c->Text().find(kAsk) + kAsk.size());
    EXPECT_EQ(c->ServerWill(25), eor);
  }
}

TEST_F(TelnetE2ETest, CtrlCFromDebiansTelnetDropsTheLineAndIsAnswered) {
  auto c = Connect();
  ASSERT_TRUE(Await(*c, kAccountAsk));
  const size_t marks = c->PromptMarks().size();
  // Half a line, then Ctrl-C: IAC IP IAC DO TIMING-MARK.
  c->SendRaw("half a li");
  c->SendRaw(std::string("\xff\xf4\xff\xfd\x06", 5));
  ASSERT_TRUE(c->SendLine("quit"));
  ASSERT_TRUE(Await(*c, kBye));
  EXPECT_EQ(c->PromptMarks().size(), marks);
}

TEST_F(TelnetE2ETest, EachLineEndEndsOneLine) {
  auto c = server_.Connect();
  ASSERT_TRUE(Await(*c, kAccountAsk));
  // A bare CR, then a LF: two lines, two answers.
  ASSERT_TRUE(c->SendRaw("no-such-account\r"));
  ASSERT_TRUE(Await(*c, kPasswordAsk));
  ASSERT_TRUE(c->SendRaw("\n"));  // belongs to the CR: no empty password
  ASSERT_TRUE(c->SendRaw(std::string("x\r\0", 3)));
  ASSERT_TRUE(Await(*c, "Account ID or password is incorrect."));
}

TEST_F(TelnetE2ETest, AClientWithoutTelnetGetsTheOffersThenTheOldText) {
  auto c = server_.Connect();
  auto got = c->ReadUntil(kAccountAsk);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(c->Offers(),
            std::string("\xff\xfb\x19\xff\xfb\x46\xff\xfb\xc9\xff\xfb\x56"
                        "\xff\xfb\x2a\xff\xfd\x18\xff\xfd\x1f"));
  EXPECT_EQ(*got,
            "\x1b[0mWelcome to the test server.\r\nEnter your account ID or "
            "just press enter to create a new account, enter QUIT to\r\nleave "
            "the server:\r\n\x1b[35m>");
  // No prompt marks, no echo changes: the password prompt is plain text.
  ASSERT_TRUE(Say(*c, "plain-account", kPasswordAsk));
  auto rest = c->ReadUntil("cancel:\r\n\x1b[35m>");
  ASSERT_TRUE(rest.has_value());
  EXPECT_THAT(*rest, Not(HasSubstr("\xff")));
  ASSERT_TRUE(Say(*c, "", "Login cancelled."));
  auto more = c->ReadUntil(kAccountAsk);
  ASSERT_TRUE(more.has_value());
  EXPECT_THAT(*more, Not(HasSubstr("\xff")));
}

}  // namespace
}  // namespace tarnway::e2e
