// The web listener of the real binary: the browser client's files, what is
// refused (traversal, oversized requests, other methods), and whole games
// played over its WebSocket.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/dialogue.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"
#include "e2e/support/ws_client.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace fs = std::filesystem;

constexpr std::string_view kSecret = "Secret.Setting: do not serve";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of the bundled client in <tmp>/web, with a secret file beside it
// where a config.wrj would be, and a server whose Web.Root is that copy.
class WebTest : public ::testing::Test {
 protected:
  WebTest() : web_port_(FreePort()) {
    for (const auto& entry :
         fs::directory_iterator(fs::path(TARNWAY_SOURCE_DIR) / "web")) {
      site_.WriteFile("web/" + entry.path().filename().string(),
                      readFile(entry.path()));
    }
    site_.WriteFile("config.wrj", std::string(kSecret) + "\n");
  }

  void start(std::vector<std::string> more = {}) {
    TestServerOptions options;
    options.settings = {"Web.Port: " + std::to_string(web_port_),
                        "Web.Root: " + site_.Join("web")};
    for (auto& s : more) options.settings.push_back(std::move(s));
    server_ = std::make_unique<TestServer>(options);
    ASSERT_TRUE(server_->WaitForLog(
        "Web client at http://127.0.0.1:" + std::to_string(web_port_) + "/"));
  }

  // One request on its own connection; the whole answer.
  std::string fetch(std::string_view request_line,
                    std::string_view more_headers = "") {
    TcpClient c(web_port_);
    c.SendRaw(std::string(request_line) + "\r\nHost: 127.0.0.1\r\n" +
              std::string(more_headers) + "Connection: close\r\n\r\n");
    auto got = c.ReadUntilClosed();
    return got ? *got : "(no answer): " + c.Pending();
  }

  std::string get(std::string_view target) {
    return fetch("GET " + std::string(target) + " HTTP/1.1");
  }

  testing::TempDir site_{"tarnway-e2e-site"};
  uint16_t web_port_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(WebTest, ServesThePageAndEachFileWithItsType) {
  start();
  struct {
    const char* target;
    const char* type;
    const char* holds;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "client.js"},
      {"/index.html", "text/html; charset=utf-8", "role=\"log\""},
      {"/style.css", "text/css; charset=utf-8", "@media"},
      {"/client.js", "text/javascript; charset=utf-8", "WebSocket"},
      {"/client.js?v=2", "text/javascript; charset=utf-8", "WebSocket"},
  };
  for (const auto& c : cases) {
    std::string got = get(c.target);
    EXPECT_THAT(got, StartsWith("HTTP/1.1 200 OK\r\n")) << c.target;
    EXPECT_THAT(got, HasSubstr(std::string("Content-Type: ") + c.type + "\r\n"))
        << c.target;
    EXPECT_THAT(got, HasSubstr("Cache-Control: no-cache\r\n")) << c.target;
    EXPECT_THAT(got, HasSubstr("ETag: \"")) << c.target;
    EXPECT_THAT(got, HasSubstr(c.holds)) << c.target;
  }
  // Nothing the page needs comes from anywhere else.
  EXPECT_THAT(get("/"), Not(HasSubstr("http://")));
  EXPECT_THAT(get("/"), Not(HasSubstr("https://")));
  std::string head = fetch("HEAD /style.css HTTP/1.1");
  EXPECT_THAT(head, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;
}

TEST_F(WebTest, NothingOutsideTheClientIsReachable) {
  start();
  struct {
    const char* target;
    const char* status;
  } cases[] = {
      {"/../config.wrj", "403 Forbidden"},
      {"/%2e%2e/config.wrj", "403 Forbidden"},
      {"/%2E%2E%2Fconfig.wrj", "403 Forbidden"},
      {"/.%2e/config.wrj", "403 Forbidden"},
      {"/..%5cconfig.wrj", "403 Forbidden"},
      {"/..\\config.wrj", "403 Forbidden"},
      {"/%252e%252e/config.wrj", "404 Not Found"},
      {"/css/../../config.wrj", "403 Forbidden"},
      {"/.hidden", "403 Forbidden"},
      {"/config.wrj", "404 Not Found"},
      {"/missing.html", "404 Not Found"},
      {"/a%00.html", "400 Bad Request"},
      {"/%zz", "400 Bad Request"},
      {"http://127.0.0.1/../config.wrj", "400 Bad Request"},
  };
  for (const auto& c : cases) {
    std::string got = get(c.target);
    EXPECT_THAT(got, StartsWith(std::string("HTTP/1.1 ") + c.status))
        << c.target;
    EXPECT_THAT(got, Not(HasSubstr(kSecret))) << c.target;
  }
  // A directory never lists its files.
  site_.WriteFile("web/sub/a.txt", "a");
  EXPECT_THAT(get("/sub/"), StartsWith("HTTP/1.1 404 Not Found"));
}

TEST_F(WebTest, RefusesOversizedRequestsAndOtherMethods) {
  start();
  std::string big = fetch("GET / HTTP/1.1",
                          "X-Filler: " + std::string(20 * 1024, 'x') + "\r\n");
  EXPECT_THAT(big, StartsWith("HTTP/1.1 413 Payload Too Large\r\n"));
  std::string post = fetch("POST / HTTP/1.1", "Content-Length: 0\r\n");
  EXPECT_THAT(post, StartsWith("HTTP/1.1 405 Method Not Allowed\r\n"));
  EXPECT_THAT(post, HasSubstr("Allow: GET, HEAD\r\n"));
  EXPECT_THAT(fetch("BREW / HTCPCP/1.0"), StartsWith("HTTP/1.1 400"));
  // The listener still serves after all that.
  EXPECT_THAT(get("/"), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(server_->Proc().Running());
}

TEST_F(WebTest, WebSocketPathWantsAnUpgrade) {
  start();
  EXPECT_THAT(get("/ws"), StartsWith("HTTP/1.1 426 Upgrade Required\r\n"));
}

// Every frame the server sends is a JSON object with a type, and the text
// carries no telnet bytes.
void expectWellFormed(const WsClient& c) {
  for (const auto& f : c.Frames()) {
    ASSERT_TRUE(f.is_object()) << f.dump();
    ASSERT_TRUE(f.contains("t")) << f.dump();
    std::string t = f["t"];
    EXPECT_THAT(t, ::testing::AnyOf("text", "prompt", "echo", "gmcp"));
    if (t == "text" || t == "prompt") {
      std::string d = f["d"];
      EXPECT_EQ(d.find('\xff'), std::string::npos) << f.dump();
    }
  }
}

TEST_F(WebTest, AWholeGameOverTheWebSocket) {
  start();
  WsClient c(web_port_);
  ASSERT_TRUE(c.ReadUntil(kAccountAsk)) << c.Pending();
  // The greeting and the prompt come apart: the prompt is its own frame.
  ASSERT_TRUE(c.WaitFrame("prompt", "\x1b[35m>"));

  const std::string password = "web socket secret";
  ASSERT_TRUE(c.SendLine("") && c.ReadUntil(kNewAccountAsk));
  ASSERT_TRUE(c.SendLine("websocketplayer") && c.ReadUntil(kNewPasswordAsk));
  // The password is typed with echo off, and echo comes back after it.
  EXPECT_TRUE(c.WaitFrame("echo", false));
  ASSERT_TRUE(c.SendLine(password) && c.ReadUntil(kConfirmAsk));
  ASSERT_TRUE(c.SendLine(password) && c.ReadUntil(kNameAsk));
  EXPECT_TRUE(c.WaitFrame("echo", true));
  ASSERT_TRUE(c.SendLine("Webby") && c.ReadUntil(kGenderAsk));
  ASSERT_TRUE(c.SendLine("f") && c.ReadUntil(kMenuAsk));

  ASSERT_TRUE(c.SendLine("1") && c.ReadUntil("The Test Hall")) << c.Pending();
  ASSERT_TRUE(c.ReadUntil(kPromptEnd));
  // Typed text is cleaned like telnet input: the control bytes go.
  ASSERT_TRUE(c.SendLine("\x07"
                         "e"
                         "\x07") &&
              c.ReadUntil("The Test Yard"))
      << c.Pending();
  ASSERT_TRUE(c.ReadUntil(kPromptEnd));
  // A bare frame that is not JSON is one typed line.
  ASSERT_TRUE(c.SendFrame("w") && c.ReadUntil("The Test Hall")) << c.Pending();
  ASSERT_TRUE(c.ReadUntil(kPromptEnd));
  // Output keeps its colours and CR LF line ends, as telnet gets them.
  ASSERT_TRUE(c.SendLine("look") && c.ReadUntil("\x1b[36mThe Test Hall"))
      << c.Pending();
  ASSERT_TRUE(c.ReadUntil(kPromptEnd));

  ASSERT_TRUE(c.SendLine("quit") && c.ReadUntil(kMenuAsk)) << c.Pending();
  ASSERT_TRUE(c.SendLine("0") && c.ReadUntil(kBye));
  EXPECT_TRUE(c.ReadUntilClosed());
  expectWellFormed(c);
  for (const auto& f : c.Frames()) {
    EXPECT_THAT(f.dump(), Not(HasSubstr(password)));
  }
  auto created = server_->WaitForLog("New account created: ");
  ASSERT_TRUE(created);
  EXPECT_TRUE(server_->PlayerFileExists(TestServer::StemOf(*created)));

  // The account plays on over telnet too: one front end for both.
  GameClient telnet(server_->Port());
  ASSERT_TRUE(telnet.Greeted()) << telnet.Error();
  Account account{"websocketplayer", password, "Webby"};
  EXPECT_EQ(telnet.Login(account), GameClient::LoginResult::kOk)
      << telnet.Error();
}

TEST_F(WebTest, AnOverlongLineIsRefusedAsOverTelnet) {
  start();
  WsClient c(web_port_);
  ASSERT_TRUE(c.ReadUntil(kAccountAsk));
  ASSERT_TRUE(c.SendLine(std::string(600, 'a')));
  EXPECT_TRUE(c.ReadUntil("You type too much.")) << c.Pending();
  // A frame too large even to read ends the connection.
  WsClient d(web_port_);
  ASSERT_TRUE(d.ReadUntil(kAccountAsk));
  d.SendFrame(std::string(100 * 1024, 'b'));
  EXPECT_TRUE(d.ReadUntilClosed());
  EXPECT_TRUE(server_->Proc().Running());
}

TEST_F(WebTest, AResumeTokenCountsOnlyAsTheFirstMessage) {
  start();
  const std::string resume = R"({"t":"gmcp","p":"Core.Resume","d":{"token":")" +
                             std::string(43, 'A') + R"("}})";
  // Never issued: told, logged, and the login goes on.
  WsClient c(web_port_);
  ASSERT_TRUE(c.ReadUntil(kAccountAsk));
  ASSERT_TRUE(c.SendFrame(resume));
  EXPECT_TRUE(c.ReadUntil("Sorry, you could not be taken straight back"))
      << c.Pending();
  EXPECT_TRUE(c.ReadUntil(kAccountAsk)) << c.Pending();
  EXPECT_TRUE(server_->WaitForLog("Resume token refused: unknown"));
  // After a typed line it is not looked at.
  WsClient d(web_port_);
  ASSERT_TRUE(d.ReadUntil(kAccountAsk));
  ASSERT_TRUE(d.SendLine(""));
  ASSERT_TRUE(d.ReadUntil("new account ID")) << d.Pending();
  ASSERT_TRUE(d.SendFrame(resume));
  EXPECT_TRUE(server_->WaitForLog("a resume token after typed lines ignored"));
  ASSERT_TRUE(d.SendLine(""));  // cancels the new account
  EXPECT_TRUE(d.ReadUntil(kAccountAsk)) << d.Pending();
}

TEST_F(WebTest, HttpRequestsLeaveTheGameQuotaAlone) {
  start({"Quota.Window: 1m"});
  // Pages, files and metrics are no game sessions: twenty of them ...
  for (int i = 0; i < 20; ++i) {
    const char* target = i % 3 == 0   ? "/"
                         : i % 3 == 1 ? "/client.js"
                                      : "/metrics";
    EXPECT_THAT(get(target), StartsWith("HTTP/1.1 200 OK")) << i;
  }
  // ... and the next telnet connection is served.
  auto telnet = server_->Connect();
  ASSERT_TRUE(telnet->ReadUntil(kAccountAsk))
      << ::testing::PrintToString(telnet->Pending());
  // A WebSocket is one once upgraded: with three more the address has its
  // four sessions of the window ...
  std::vector<std::unique_ptr<WsClient>> sessions;
  for (int i = 0; i < 3; ++i) {
    sessions.push_back(std::make_unique<WsClient>(web_port_));
    ASSERT_TRUE(sessions.back()->ReadUntil(kAccountAsk)) << i;
  }
  // ... so a fifth of either kind is turned away,
  auto refused = server_->Connect();
  auto answer = refused->ReadUntilClosed();
  ASSERT_TRUE(answer);
  EXPECT_THAT(*answer, HasSubstr("Too many repeat connections"));
  EXPECT_THAT(fetch("GET /ws HTTP/1.1",
                    "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                    "Sec-WebSocket-Version: 13\r\n"),
              StartsWith("HTTP/1.1 429 Too Many Requests"));
  // while the page is still served.
  EXPECT_THAT(get("/"), StartsWith("HTTP/1.1 200 OK"));
}

TEST_F(WebTest, AFloodOfRequestsFromOneAddressGets429) {
  // One a second, two in a burst.
  start({"Web.RequestRate: 1", "Quota.Window: 1m"});
  EXPECT_THAT(get("/"), StartsWith("HTTP/1.1 200 OK"));
  EXPECT_THAT(get("/style.css"), StartsWith("HTTP/1.1 200 OK"));
  const std::string third = get("/client.js");
  EXPECT_THAT(third, StartsWith("HTTP/1.1 429 Too Many Requests\r\n"));
  EXPECT_THAT(third, HasSubstr("Retry-After: 1\r\n"));
  // Another address has its own bucket; and the game is not refused.
  TcpClient other(web_port_, "127.0.0.1", "127.0.0.2");
  other.SendRaw("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  auto page = other.ReadUntilClosed();
  ASSERT_TRUE(page);
  EXPECT_THAT(*page, StartsWith("HTTP/1.1 200 OK"));
  auto telnet = server_->Connect();
  EXPECT_TRUE(telnet->ReadUntil(kAccountAsk));
}

TEST(WebOffTest, NoWebListenerUnlessAsked) {
  TestServer server;
  for (const auto& m : server.LogMessages()) {
    EXPECT_THAT(m, Not(HasSubstr("Web client at")));
  }
}

}  // namespace
}  // namespace tarnway::e2e
