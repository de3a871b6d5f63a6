// Operators' powers over TCP: the admins' "#" words refused to players as
// unknown words, and #KICK, #BAN (characters and addresses, across a
// restart and running out), #WALL, #GOTO, #SUMMON, #WHERE and #USERS as
// admins use them; the offline --set-password against a stopped and a
// running server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/dialogue.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/telnet_client.h"
#include "e2e/support/test_server.h"
#include "e2e/support/ws_client.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The accounts of these tests: the admin and two players.
const Account kAdmin = MakeAccount(1, "adm");
const Account kBob = MakeAccount(2, "adm");
const Account kCarol = MakeAccount(3, "adm");

// Naming the admin's character in the settings is what makes it an admin; the characters of kBob
// and kCarol stay ordinary players. The debug settings hold for everybody, so a player refused
// #DEBUG is refused for not being an admin. Extra settings go after these three, and the list is
// taken by value so that its strings can be moved out.
TestServerOptions adminOptions(std::vector<std::string> more = {}) {
  TestServerOptions o;
  o.settings = {"Admin.Characters: " + kAdmin.name, "Debug.AllowDebug: true",
                "Debug.AllowDump: true"};
  for (auto& s : more) o.settings.push_back(std::move(s));
  return o;
}

// A player created (or logged in) and, unless `menu`, in the game.
std::unique_ptr<GameClient> play(const TestServer& server, const Account& a,
                                 bool create, bool menu = false) {
  auto c = std::make_unique<GameClient>(server.Port());
  // The checks here are EXPECT and not ASSERT because ASSERT needs a function returning void.
  // After a failure the client is still returned and the test goes on, with the cause already
  // recorded from Error().
  EXPECT_TRUE(c->Greeted()) << c->Error();
  if (create) {
    EXPECT_TRUE(c->Create(a)) << c->Error();
  } else {
    EXPECT_EQ(c->Login(a), GameClient::LoginResult::kOk) << c->Error();
  }
  // With `menu` the client stays logged in at the menu. Tests use that for a player outside the
  // game, or where a successful login is all they need to prove.
  if (!menu) {
    EXPECT_TRUE(c->Enter()) << c->Error();
  }
  return c;
}

// Reads through the text; the whole of what came, CR LF as "\n".
std::string readThrough(GameClient& c, std::string_view text) {
  // The text is searched for in the raw stream and line ends are converted only afterwards, so
  // `text` must not contain "\n" for a line break. When it never comes, the failure shows what did
  // arrive, and the empty result makes a later HasSubstr fail instead of reading an empty
  // optional.
  auto got = c.Tcp().ReadUntil(text);
  EXPECT_TRUE(got) << "never received " << text << "; got "
                   << Unix(c.Tcp().Pending());
  return got ? Unix(*got) : "";
}

TEST(AdminTest, PlayersGetTheUnknownWordAnswerForEveryAdminWord) {
  TestServer server(adminOptions());
  // The bundled help, read at the first HELP.
  for (const auto& f : std::filesystem::directory_iterator(
           std::filesystem::path(TARNWAY_SOURCE_DIR) / "data/help")) {
    std::ifstream in(f.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    server.Dir().WriteFile("help/" + f.path().filename().string(), text.str());
  }
  auto bob = play(server, kBob, true);
  // The first unknown word also brings the help hint, once.
  ASSERT_TRUE(bob->Command("XYZZY"));
  // The second answer is the reference for the comparisons below. The first one carries the extra
  // hint, so comparing with it would make each of them fail.
  auto unknown = bob->Command("XYZZY");
  ASSERT_TRUE(unknown);
  for (const char* line :
       {"#USERS", "#WALL hello", "#KICK Someone", "#BAN Someone 1d",
        "#UNBAN Someone", "#BANS", "#GOTO HALL", "#SUMMON Someone",
        "#WHERE Someone", "#SHUTDOWN", "#SHUTDOWN CANCEL", "#REBOOT", "#DEBUG",
        "#DUMP PEBBLE"}) {
    // The whole answer is compared, not a part of it, so a refusal that hinted at the word's
    // existence would fail. A missing answer fails too, as `unknown` is known to hold a value.
    // #SHUTDOWN and #REBOOT are in the list, which is why the server is checked to be running
    // further down.
    EXPECT_EQ(bob->Command(line), unknown) << line;
  }
  auto help = bob->Command("HELP");
  ASSERT_TRUE(help);
  EXPECT_THAT(*help, Not(HasSubstr("#")));
  auto topic = bob->Command("HELP #KICK");
  ASSERT_TRUE(topic);
  // The help must not give the word away either: the topic is answered as one that does not exist,
  // although its file was copied above.
  EXPECT_THAT(*topic, HasSubstr("There is no help on '#KICK'"));
  EXPECT_TRUE(server.Proc().Running());

  // The admin has the words, their help and the debug word.
  auto admin = play(server, kAdmin, true);
  auto index = admin->Command("HELP");
  ASSERT_TRUE(index);
  EXPECT_THAT(Unix(*index), HasSubstr("Admin commands: #BAN"));
  auto kick_help = admin->Command("HELP #KICK");
  ASSERT_TRUE(kick_help);
  EXPECT_THAT(*kick_help, HasSubstr("#KICK name, or #KICK name reason"));
  auto debug = admin->Command("#DEBUG");
  ASSERT_TRUE(debug);
  EXPECT_NE(debug, unknown);
}

TEST(AdminTest, KickTellsSavesAndDisconnectsAndThePlayerMayComeBack) {
  TestServer server(adminOptions());
  auto admin = play(server, kAdmin, true);
  auto bob = play(server, kBob, true);
  // The pebble is the state that shows whether the kick saved the character: it has to be in the
  // inventory after the next login.
  ASSERT_TRUE(bob->Command("GET PEBBLE"));

  auto bad = admin->Command("#KICK Nobodyatall");
  ASSERT_TRUE(bad);
  EXPECT_THAT(*bad, HasSubstr("Nobody called 'Nobodyatall' is connected."));
  auto self = admin->Command("#KICK " + kAdmin.name);
  ASSERT_TRUE(self);
  EXPECT_THAT(*self, HasSubstr("You cannot kick yourself"));

  auto kicked = admin->Command("#KICK " + kBob.name + " being rude");
  ASSERT_TRUE(kicked);
  EXPECT_THAT(*kicked, HasSubstr("You kick " + kBob.name + " off the server."));
  // Reading up to the close checks two things at once, that the server ended the connection and
  // that the reason was sent before it did.
  auto told = bob->Tcp().ReadUntilClosed();
  ASSERT_TRUE(told);
  EXPECT_THAT(*told, HasSubstr("You have been kicked off the server by " +
                               kAdmin.name + ": being rude."));
  EXPECT_TRUE(server.WaitForLog("#KICK: " + kAdmin.name + " kicked " +
                                kBob.name + ": being rude"));
  // The save has to be logged before Bob logs in again, so that the inventory below comes from a
  // saved character.
  auto saved = server.WaitForLog("Player saved: ");
  ASSERT_TRUE(saved);

  // Back in at once, with what was carried.
  auto again = play(server, kBob, false);
  auto inv = again->Command("INVENTORY");
  ASSERT_TRUE(inv);
  EXPECT_THAT(*inv, HasSubstr("pebble"));
}

TEST(AdminTest, CharacterBanRefusesLoginSurvivesRestartAndRunsOut) {
  TestServer server(adminOptions());
  auto admin = play(server, kAdmin, true);
  auto bob = play(server, kBob, true);

  for (const auto& [line, answer] :
       std::vector<std::pair<std::string, std::string>>{
           {"#BAN Nobodyatall", "There is no character called 'Nobodyatall'."},
           {"#BAN " + kAdmin.name, "You cannot ban yourself."},
           {"#BAN " + kBob.name + " 10x", "'10x' is not a duration"},
           {"#BAN 300.1.2.3", "'300.1.2.3' is not an address or CIDR block"},
           {"#BAN 127.0.0.0/8", "That would ban your own address (127.0.0.1)."},
           {"#UNBAN " + kBob.name, "There is no ban on " + kBob.name + "."},
       }) {
    auto got = admin->Command(line);
    ASSERT_TRUE(got) << line;
    EXPECT_THAT(*got, HasSubstr(answer)) << line;
  }

  // No duration is given, so the ban lasts until lifted and all the words after the name are the
  // reason. Compare "10x" above, which is answered as a bad duration and not taken as a reason.
  // Bob has one connection open, hence the count in the answer.
  auto banned = admin->Command("#BAN " + kBob.name + " spamming the chat");
  ASSERT_TRUE(banned);
  EXPECT_THAT(*banned, HasSubstr("Banned: character " + kBob.name +
                                 ", until lifted. 1 connection ended."));
  auto told = bob->Tcp().ReadUntilClosed();
  ASSERT_TRUE(told);
  EXPECT_THAT(*told, HasSubstr("This character is banned from this server: "
                               "spamming the chat."));
  auto list = admin->Command("#BANS");
  ASSERT_TRUE(list);
  EXPECT_THAT(*list,
              HasSubstr("character " + kBob.name + ", until lifted, by " +
                        kAdmin.name + ": spamming the chat"));

  // A character ban shows only at the login: the greeting still comes, and the account's correct
  // password is then refused. What is pending and the client's error are joined, so the refusal is
  // found whichever of them holds it.
  auto refusedLogin = [&] {
    GameClient c(server.Port());
    EXPECT_TRUE(c.Greeted()) << c.Error();
    EXPECT_EQ(c.Login(kBob), GameClient::LoginResult::kFailed);
    return Unix(c.Tcp().Pending() + c.Error());
  };
  EXPECT_THAT(refusedLogin(), HasSubstr("This character is banned"));

  // The admin's client is closed before the server goes down. The pointer is filled again with a
  // new login once the refusal after the restart has been checked.
  admin.reset();
  server.Restart();
  EXPECT_THAT(refusedLogin(), HasSubstr("This character is banned"));

  // A ban with an end replaces the one without, and runs out by itself.
  admin = play(server, kAdmin, false);
  auto timed = admin->Command("#BAN " + kBob.name + " 2s");
  ASSERT_TRUE(timed);
  EXPECT_THAT(*timed, HasSubstr("Ban changed: character " + kBob.name));
  // The ban lasts 2 seconds, so sleeping 2.5 leaves half a second to spare. Bob then only goes as
  // far as the menu, since getting past the login is what shows that the ban is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  auto back = play(server, kBob, false, true);
  EXPECT_TRUE(server.WaitForLog("Ban ran out: character " + kBob.name));
}

TEST(AdminTest, AddressBanRefusesBeforeTheGreetingAcrossARestart) {
  TestServer server(adminOptions());
  auto admin = play(server, kAdmin, true);
  TcpClient waiting(server.Port(), "127.0.0.1", "127.0.0.2");
  // Waiting for the account question makes sure that the server has taken the connection before
  // the ban is given. The ban must also end connections that have not logged in.
  ASSERT_TRUE(waiting.ReadUntil(kAccountAsk));

  auto banned = admin->Command("#BAN 127.0.0.2 1h flooding");
  ASSERT_TRUE(banned);
  EXPECT_THAT(*banned, HasSubstr("Banned: address 127.0.0.2, until "));
  // The answer is long enough for the server to wrap it between "1" and "connection". The expected
  // text holds that line break, so CR LF has to be turned into "\n" first.
  EXPECT_THAT(Unix(*banned), HasSubstr("1\nconnection ended."));
  auto ended = waiting.ReadUntilClosed();
  ASSERT_TRUE(ended);
  EXPECT_THAT(*ended, HasSubstr("Connections from your address are banned"));

  // Connects from the banned address, sends nothing, and returns all that came before the server
  // closed the connection. An empty string stands for a connection that was not closed, and fails
  // the checks on the text.
  auto refusedAtConnect = [&] {
    TcpClient c(server.Port(), "127.0.0.1", "127.0.0.2");
    auto got = c.ReadUntilClosed();
    EXPECT_TRUE(got);
    return got ? *got : std::string();
  };
  std::string refusal = refusedAtConnect();
  EXPECT_THAT(refusal, HasSubstr("Connections from your address are banned "
                                 "from this server until "));
  EXPECT_THAT(refusal, HasSubstr(": flooding."));
  // The account question must be absent: the refusal comes in place of the greeting, unlike the
  // refusal for a banned character, which follows the login.
  EXPECT_THAT(refusal, Not(HasSubstr("account ID")));
  EXPECT_TRUE(
      server.WaitForLog("Connection refused, address banned: "
                        "127.0.0.2"));

  admin.reset();
  server.Restart();
  EXPECT_THAT(refusedAtConnect(), HasSubstr("Connections from your address"));
  // Others still come in.
  TcpClient other(server.Port(), "127.0.0.1", "127.0.0.3");
  EXPECT_TRUE(other.ReadUntil(kAccountAsk));

  admin = play(server, kAdmin, false);
  // The new ban takes the place of the one for an hour, otherwise the address would still be
  // refused after the sleep. 1.5 seconds leave half a second beyond the ban's end.
  ASSERT_TRUE(admin->Command("#BAN 127.0.0.2 1s"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  TcpClient let_in(server.Port(), "127.0.0.1", "127.0.0.2");
  EXPECT_TRUE(let_in.ReadUntil(kAccountAsk));
}

TEST(AdminTest, WallReachesPlayersInTheMenuAndInTheGame) {
  TestServer server(adminOptions());
  auto admin = play(server, kAdmin, true);
  auto bob = play(server, kBob, true);
  auto carol = play(server, kCarol, true, /*menu=*/true);

  auto empty = admin->Command("#WALL");
  ASSERT_TRUE(empty);
  EXPECT_THAT(*empty, HasSubstr("Tell everyone what?"));
  // 450 characters are 50 above the limit of 400 named in the answer.
  auto too_long = admin->Command("#WALL " + std::string(450, 'x'));
  ASSERT_TRUE(too_long);
  EXPECT_THAT(*too_long, HasSubstr("The text is too long: at most 400"));

  // The line is sent without reading an answer, so that the admin's own copy can be looked for
  // afterwards in the same way as those of the two players.
  ASSERT_TRUE(admin->Tcp().SendLine("#WALL The server restarts at nine."));
  // The escape sequence is the ANSI code for bold magenta. It is part of the expected text, so
  // colour, sender and words must arrive together and unbroken.
  const std::string wall = "\x1b[1;35m[" + kAdmin.name +
                           " to everyone] The server restarts at nine.";
  readThrough(*bob, wall);
  readThrough(*carol, wall);
  readThrough(*admin, wall);
  // The menu still answers afterwards.
  ASSERT_TRUE(carol->Tcp().SendLine("9"));
  readThrough(*carol, "Invalid option selected.");
}

TEST(AdminTest, GotoSummonAndWhereMoveWithTheUsualTexts) {
  TestServer server(adminOptions());
  auto admin = play(server, kAdmin, true);
  auto bob = play(server, kBob, true);

  auto gone = admin->Command("#GOTO YARD");
  ASSERT_TRUE(gone);
  EXPECT_THAT(*gone, HasSubstr("The Test Yard"));
  // Both characters begin in the hall, so Bob, who stayed behind, sees the admin vanish.
  readThrough(*bob, kAdmin.name + " disappears in a cloud of smoke.");

  auto nowhere = admin->Command("#GOTO NOWHERE");
  ASSERT_TRUE(nowhere);
  EXPECT_THAT(*nowhere, HasSubstr("no location called 'NOWHERE'"));

  auto where = admin->Command("#WHERE " + kBob.name);
  ASSERT_TRUE(where);
  // #WHERE gives the reference with its zone, TEST:HALL, while #GOTO above was content with the
  // bare YARD.
  EXPECT_THAT(*where,
              HasSubstr(kBob.name + " is in The Test Hall (TEST:HALL)."));

  auto summoned = admin->Command("#SUMMON " + kBob.name);
  ASSERT_TRUE(summoned);
  EXPECT_THAT(*summoned, HasSubstr("You summon " + kBob.name + "."));
  // Reads on to the yard's description, which comes after the summons, so the one piece of text
  // holds both. Looking for the summons alone would leave the description unread.
  std::string seen = readThrough(*bob, "A cobbled yard behind the hall.");
  EXPECT_THAT(seen, HasSubstr(kAdmin.name + " has summoned you."));
  auto look = bob->Command("LOOK");
  ASSERT_TRUE(look);
  EXPECT_THAT(*look, HasSubstr("The Test Yard"));

  // Back to the hall by a player's name, seen arriving there by nobody but
  // seen leaving by Bob.
  ASSERT_TRUE(admin->Command("#GOTO HALL"));
  // Bob was summoned to the yard, so he is again in the place the admin leaves. The admin then
  // returns by Bob's name instead of a location's, and Bob sees the arrival.
  readThrough(*bob, kAdmin.name + " disappears in a cloud of smoke.");
  auto to_bob = admin->Command("#GOTO " + kBob.name);
  ASSERT_TRUE(to_bob);
  EXPECT_THAT(*to_bob, HasSubstr("The Test Yard"));
  readThrough(*bob, "There is a cloud of smoke from which " + kAdmin.name +
                        " emerges coughing and spluttering.");
}

TEST(AdminTest, UsersListsTelnetAndWebSocketConnectionsWithTheirTransports) {
  // The web port is picked here and not by the server, because the WebSocket client needs its
  // number to connect.
  const uint16_t web_port = FreePort();
  TestServer server(
      adminOptions({"Web.Port: " + std::to_string(web_port),
                    "Web.Root: " + std::string(TARNWAY_SOURCE_DIR) + "/web"}));
  // The web client may connect only once the server has logged that it serves it.
  ASSERT_TRUE(server.WaitForLog("Web client at"));
  auto admin = play(server, kAdmin, true);
  WsClient ws(web_port);
  ASSERT_TRUE(ws.ReadUntil("leave the server:"));
  // A telnet client that names itself through TTYPE.
  TelnetClient named(server.Port(), TelnetClient::Options{});
  ASSERT_TRUE(named.ReadUntil("leave the server:"));

  // Its name may come a moment after the greeting.
  std::vector<std::string> lines;
  std::string text;
  // Asks up to 50 times, with 100 ms between, so the name gets about 5 seconds to appear. The
  // condition handed to WaitFor is never true: the call is there to keep the telnet client
  // reading, and so answering, for that long. If the name never comes, the last list fails the
  // checks below.
  for (int tries = 0; tries < 50; ++tries) {
    auto users = admin->Command("#USERS");
    ASSERT_TRUE(users);
    text = Unix(*users);
    if (text.find("E2ECLIENT") != std::string::npos) break;
    // The client answers TTYPE as it reads.
    named.WaitFor([] { return false; }, std::chrono::milliseconds(100));
  }
  // Splits the list into lines; the last one need not end in "\n". For "a\nb" the first round
  // takes 0 to 1 and gives "a", the second starts at 2, finds no line end, takes the size 3 as the
  // end and gives "b", and the loop stops at 4.
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
  }
  // Gives the first line holding both texts, or an empty string, on which the checks then fail.
  // The spaces around words such as " game " make them match a whole column and not part of a
  // longer word.
  auto lineWith = [&](std::string_view a, std::string_view b) {
    for (const auto& l : lines)
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos)
        return l;
    return std::string();
  };
  std::string own = lineWith(kAdmin.name, " game ");
  EXPECT_THAT(own, HasSubstr(" telnet "));
  EXPECT_THAT(own, HasSubstr(" 127.0.0.1 "));
  std::string browser = lineWith(" login ", " WebSocket ");
  // A connection still at the login has no character, so its line begins with "-" where a name
  // would stand.
  EXPECT_THAT(browser, ::testing::StartsWith("- "));
  EXPECT_THAT(browser, HasSubstr(" 127.0.0.1 "));
  std::string telnet = lineWith(" login ", " E2ECLIENT ");
  EXPECT_THAT(telnet, ::testing::StartsWith("- "));
  EXPECT_THAT(telnet, HasSubstr(" telnet "));
  EXPECT_THAT(text, HasSubstr("3 connections."));
}

TEST(AdminTest, ShutdownCountsDownToTheOrderlyShutdown) {
  TestServer server(adminOptions());
  auto admin = play(server, kAdmin, true);
  auto bob = play(server, kBob, true, /*menu=*/true);
  // The lock file exists while the server runs and must be gone after an orderly end, which the
  // last check of this test looks at.
  const std::string lock = server.Dir().Join("tarnway.lock");
  EXPECT_TRUE(std::filesystem::exists(lock));

  auto bad = admin->Command("#SHUTDOWN 5q");
  ASSERT_TRUE(bad);
  EXPECT_THAT(*bad, HasSubstr("'5q' is not a duration"));
  // This also shows that the bad duration before it started no countdown.
  auto none = admin->Command("#SHUTDOWN CANCEL");
  ASSERT_TRUE(none);
  EXPECT_THAT(*none, HasSubstr("No shutdown is counting down."));

  auto begun = admin->Command("#SHUTDOWN 3s new zones");
  ASSERT_TRUE(begun);
  EXPECT_THAT(*begun, HasSubstr("The countdown has begun: 3s."));
  readThrough(*bob, "The server shuts down in 3s: new zones.");
  // A second #SHUTDOWN is refused while one is counting, and the first goes on: Bob's connection
  // ends below without another command.
  auto again = admin->Command("#SHUTDOWN");
  ASSERT_TRUE(again);
  EXPECT_THAT(*again, HasSubstr("already; #SHUTDOWN CANCEL stops that."));
  auto closing = bob->Tcp().ReadUntilClosed(std::chrono::seconds(20));
  ASSERT_TRUE(closing);
  EXPECT_THAT(*closing, HasSubstr("The server is shutting down now."));
  // The exit status and the missing lock file mean something only after the process has ended, so
  // this wait comes before both.
  ASSERT_TRUE(server.Proc().Wait(std::chrono::seconds(20)));
  EXPECT_EQ(server.Proc().ExitCode(), 0);
  EXPECT_TRUE(server.WaitForLog("Received #SHUTDOWN, shutting down."));
  EXPECT_TRUE(server.WaitForLog("Player saved: "));
  EXPECT_FALSE(std::filesystem::exists(lock));
}

// Runs the binary with the arguments and the text on its standard input;
// the exit status and what it wrote to standard output and error.
// With `terminal`, standard input is a terminal (script(1) runs the tool on
// a pseudo-terminal), fed the input's lines.
std::pair<int, std::string> runTool(const std::string& args,
                                    const std::string& input,
                                    bool terminal = false) {
  // The arguments go through a shell as they are, so the caller must quote what needs it, as the
  // tests do with the data directory.
  std::string tool = "'" + std::string(TARNWAY_BINARY) + "' " + args;
  // The two forms treat `input` differently. For a terminal it is printf's format, so "\\n" in the
  // C++ source ends a line and the caller writes each line end. Otherwise it is printed as it is
  // and one line end is added. Neither form escapes a single quote. With -e, script passes on the
  // tool's exit status.
  std::string command =
      terminal ? "printf '" + input + "' | script -qec \"" + tool +
                     "\" /dev/null 2>&1"
               : "printf '%s\\n' '" + input + "' | " + tool + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return {-1, "popen failed"};
  std::string out;
  char buf[4096];
  // The output is read to its end before pclose waits for the command, so a tool that writes much
  // cannot block on a full pipe.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
    out.append(buf, n);
  int status = ::pclose(p);
  // A shell ended by a signal has no exit status and is reported as -1, which no test here
  // expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(AdminTest, SetPasswordWorksOnAStoppedServerOnly) {
  TestServer server(adminOptions());
  { auto bob = play(server, kBob, true); }
  const std::string dir = "'" + server.Dir().Path() + "'";

  auto [running, why] =
      runTool("--set-password " + kBob.name + " " + dir, "brand-new-password");
  EXPECT_EQ(running, 1) << why;
  EXPECT_THAT(why, HasSubstr("A server is running on the data directory"));

  server.Proc().Stop();
  auto [listed, table] = runTool("--list-accounts " + dir, "");
  EXPECT_EQ(listed, 0) << table;
  EXPECT_THAT(table, HasSubstr(kBob.name));
  // Only Bob was created on this server; the admin is named in the settings but has no account.
  EXPECT_THAT(table, HasSubstr("1 account."));
  auto [unknown, no_one] =
      runTool("--set-password Nobodyatall " + dir, "brand-new-password");
  EXPECT_EQ(unknown, 1);
  EXPECT_THAT(no_one, HasSubstr("No account file, character or account ID"));
  // On a terminal the password is asked twice, and must match.
  auto [differ, differs] = runTool("--set-password " + kBob.name + " " + dir,
                                   "brand-new-password\\nanother-password\\n",
                                   /*terminal=*/true);
  EXPECT_EQ(differ, 1) << differs;
  EXPECT_THAT(differs, HasSubstr("New password: "));
  EXPECT_THAT(differs, HasSubstr("The passwords differ: nothing changed."));
  auto [set, said] = runTool("--set-password " + kBob.name + " " + dir,
                             "brand-new-password\\nbrand-new-password\\n",
                             /*terminal=*/true);
  EXPECT_EQ(set, 0) << said;
  EXPECT_THAT(said, HasSubstr("Password set for "));

  server.Restart();
  // Only this copy gets the new password. kBob keeps the old one, which the last login needs in
  // order to be refused.
  Account renewed = kBob;
  renewed.password = "brand-new-password";
  auto bob = play(server, renewed, false, true);
  GameClient old(server.Port());
  ASSERT_TRUE(old.Greeted());
  bob.reset();
  EXPECT_EQ(old.Login(kBob), GameClient::LoginResult::kFailed);
}

}  // namespace
}  // namespace tarnway::e2e
