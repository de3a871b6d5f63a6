// The TLS listeners of the real binary, with a certificate the test makes
// with the openssl command: a whole game over the TLS telnet listener, only
// TLS 1.2 and later, a plain-text client on the TLS port failing alone, WSS,
// and a bad certificate leaving the plain listeners running.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/game_client.h"
#include "e2e/support/dialogue.h"
#include "e2e/support/test_server.h"
#include "e2e/support/tls_client.h"
#include "e2e/support/ws_client.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs a shell command; its exit status and what it printed.
std::pair<int, std::string> run(const std::string& cmd) {
  std::string out;
  // Standard error is folded into the pipe, so the tool's complaints reach the failure messages
  // and the s_client summary can be searched.
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr) return {-1, ""};
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose returns a wait status, not an exit code. A command ended by a signal has no exit code
  // and comes back as -1, the same as a failed popen.
  int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Members are destroyed in reverse order, so server_, declared last, goes first, while the
// certificate directory it was given still exists.
class TlsTest : public ::testing::Test {
 protected:
  TlsTest() {
    auto [status, out] = run(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
        "-nodes -days 2 -subj /CN=localhost -keyout '" +
        certs_.Join("key.pem") + "' -out '" + certs_.Join("cert.pem") + "'");
    // The ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // openssl run is recorded here and the test body still runs.
    EXPECT_EQ(status, 0) << out;
  }

  // Each test calls this before touching server_, which is null until then.
  void start(std::vector<std::string> more = {}) {
    TestServerOptions options;
    options.settings = {"Server.TLSPort: " + std::to_string(tls_port_),
                        "Web.Port: " + std::to_string(web_port_),
                        "Web.TLSPort: " + std::to_string(wss_port_),
                        "TLS.Cert: " + certs_.Join("cert.pem"),
                        "TLS.Key: " + certs_.Join("key.pem")};
    // Extra settings go after the defaults, so "TLS.Cert: missing.pem" follows the good TLS.Cert
    // line; the bad certificate test relies on the later one counting.
    for (auto& s : more) options.settings.push_back(std::move(s));
    server_ = std::make_unique<TestServer>(options);
  }

  testing::TempDir certs_{"tarnway-e2e-certs"};
  uint16_t tls_port_ = FreePort();
  uint16_t web_port_ = FreePort();
  uint16_t wss_port_ = FreePort();
  std::unique_ptr<TestServer> server_;
};

TEST_F(TlsTest, AWholeGameOverTheTlsTelnetListener) {
  start();
  // The port in the log is the sign that the listener is up; connecting sooner could be refused.
  ASSERT_TRUE(server_->WaitForLog("127.0.0.1:" + std::to_string(tls_port_)));
  TlsClient c(tls_port_);
  EXPECT_THAT(c.Version(), AnyOf("TLSv1.2", "TLSv1.3"));
  ASSERT_TRUE(c.ReadUntil(kAccountAsk)) << c.Pending();
  // Each pair is a line to send and the text that must come back before the next is sent. The
  // empty first line asks for a new account, and the password is given twice.
  for (auto [line, answer] :
       std::vector<std::pair<std::string, std::string_view>>{
           {"", kNewAccountAsk},
           {"tlsplayer01", kNewPasswordAsk},
           {"tls password", kConfirmAsk},
           {"tls password", kNameAsk},
           {"Tessa", kGenderAsk},
           {"f", kMenuAsk},
           {"1", "The Test Hall"},
           {"e", "The Test Yard"},
           {"quit", kMenuAsk},
           {"0", kBye}}) {
    ASSERT_TRUE(c.SendLine(line) && c.ReadUntil(answer))
        << line << ": " << c.Pending();
  }
  EXPECT_TRUE(c.ReadUntilClosed());
  EXPECT_TRUE(server_->WaitForLog("New account created: "));
}

TEST_F(TlsTest, OnlyTls12AndLater) {
  start();
  ASSERT_TRUE(server_->WaitForLog("127.0.0.1:" + std::to_string(tls_port_)));
  std::string connect =
      "openssl s_client -brief -connect 127.0.0.1:" + std::to_string(tls_port_);
  // The empty input lets s_client finish after the handshake instead of waiting for typing.
  auto [old_status, old_out] = run(connect + " -tls1_1 </dev/null");
  EXPECT_NE(old_status, 0) << old_out;
  // The same command with only the version changed must succeed, which shows that the failure
  // above came from TLS 1.1 and not from a dead port.
  auto [status, out] = run(connect + " -tls1_2 </dev/null");
  EXPECT_EQ(status, 0) << out;
  EXPECT_THAT(out, HasSubstr("Protocol version: TLSv1.2"));
}

TEST_F(TlsTest, PlainTextOnTheTlsPortFailsAlone) {
  start();
  ASSERT_TRUE(server_->WaitForLog("127.0.0.1:" + std::to_string(tls_port_)));
  // This player is in the game before the bad clients connect, so the "look" further down shows
  // that a running session outlives them.
  GameClient player(server_->Port());
  ASSERT_TRUE(player.Greeted() && player.Create(MakeAccount(1, "tlsplain")))
      << player.Error();
  ASSERT_TRUE(player.Enter()) << player.Error();

  TcpClient plain(tls_port_);
  plain.SendLine("look");
  EXPECT_TRUE(plain.ReadUntilClosed(30s)) << "the TLS port kept a plain client";
  // The request would be valid HTTP on the plain web port; here it arrives where a TLS handshake
  // is expected.
  TcpClient plain_web(wss_port_);
  plain_web.SendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(plain_web.ReadUntilClosed(30s));
  EXPECT_TRUE(server_->WaitForLog("TLS handshake with 127.0.0.1 failed"));

  auto answer = player.Command("look");
  ASSERT_TRUE(answer) << player.Error();
  EXPECT_THAT(*answer, HasSubstr("The Test Hall"));
  // A fresh handshake shows that the listener still accepts clients, not just that old sessions
  // live on.
  TlsClient still(tls_port_);
  EXPECT_TRUE(still.ReadUntil(kAccountAsk)) << still.Pending();
}

TEST_F(TlsTest, WebSocketOverTls) {
  start();
  ASSERT_TRUE(server_->WaitForLog(
      "Web client at https://127.0.0.1:" + std::to_string(wss_port_) + "/"));
  WsClient c(wss_port_, /*tls=*/true);
  ASSERT_TRUE(c.ReadUntil(kAccountAsk)) << c.Pending();
  ASSERT_TRUE(c.SendLine("") && c.ReadUntil(kNewAccountAsk)) << c.Pending();
}

TEST_F(TlsTest, ABadCertificateLeavesThePlainListenersRunning) {
  start({"TLS.Cert: missing.pem"});
  auto error = server_->WaitForLog("TLS certificate file ");
  ASSERT_TRUE(error);
  EXPECT_THAT(*error, HasSubstr("missing.pem: No such file or directory"));
  auto telnet = server_->Connect();
  EXPECT_TRUE(telnet->ReadUntil(kAccountAsk));
  ASSERT_TRUE(server_->WaitForLog("Web client at http://"));
  WsClient ws(web_port_);
  EXPECT_TRUE(ws.ReadUntil(kAccountAsk));
  for (const auto& m : server_->LogMessages()) {
    EXPECT_THAT(m, Not(HasSubstr("Web client at https://")));
  }
  // Nothing should listen on the TLS port now, so the client's constructor has to throw.
  EXPECT_THROW(TlsClient{tls_port_}, std::runtime_error);
}

}  // namespace
}  // namespace tarnway::e2e
