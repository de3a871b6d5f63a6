// The front end's prompts as a test client sees them (CR LF line ends, the
// prompt's colour), and the two steps every dialogue test takes: wait for a
// text, and send a line then wait for its answer.
#ifndef TARNWAY_E2E_SUPPORT_DIALOGUE_H_
#define TARNWAY_E2E_SUPPORT_DIALOGUE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {

inline constexpr std::string_view kAccountAsk =
    "leave the server:\r\n\x1b[35m>";
inline constexpr std::string_view kPasswordAsk =
    "Enter the password for your account";
inline constexpr std::string_view kNewAccountAsk =
    "Enter text to use for your new";
inline constexpr std::string_view kNewPasswordAsk =
    "Enter a password to use for";
inline constexpr std::string_view kConfirmAsk =
    "Enter your password again to confirm";
inline constexpr std::string_view kNameAsk = "Enter a name for your character";
inline constexpr std::string_view kGenderAsk = "to be male or female?";
inline constexpr std::string_view kMenuAsk = "Select an option:\r\n\x1b[35m>";
inline constexpr std::string_view kBye = "Bye bye...";
// What a player put back into the world by a reboot reads first.
inline constexpr std::string_view kShimmer =
    "The world shimmers and settles around you.";

// Waits for the text; on time-out records a failure showing what came.
[[nodiscard]] inline bool Await(TcpClient& c, std::string_view text) {
  if (c.ReadUntil(text)) return true;
  ADD_FAILURE() << "never received: " << ::testing::PrintToString(text)
                << "\nreceived: " << ::testing::PrintToString(c.Pending());
  return false;
}

// Sends the line and waits for the answer's text.
[[nodiscard]] inline bool Say(TcpClient& c, std::string_view line,
                              std::string_view answer) {
  return c.SendLine(line) && Await(c, answer);
}

// A connection at the account ID prompt.
inline std::unique_ptr<TcpClient> Greeted(const TestServer& server) {
  auto c = server.Connect();
  EXPECT_TRUE(Await(*c, kAccountAsk));
  return c;
}

// Creates an account through every step of account creation on a new
// connection and leaves from the menu; returns the account's stem.
inline std::string CreateAccount(TestServer& server, std::string_view id,
                                 std::string_view password,
                                 std::string_view name) {
  auto c = Greeted(server);
  EXPECT_TRUE(Say(*c, "", kNewAccountAsk));
  EXPECT_TRUE(Say(*c, id, kNewPasswordAsk));
  EXPECT_TRUE(Say(*c, password, kConfirmAsk));
  EXPECT_TRUE(Say(*c, password, kNameAsk));
  EXPECT_TRUE(Say(*c, name, kGenderAsk));
  EXPECT_TRUE(Say(*c, "f", kMenuAsk));
  EXPECT_TRUE(Say(*c, "0", kBye));
  auto created = server.WaitForLog("New account created: ");
  EXPECT_TRUE(created.has_value());
  return created ? TestServer::StemOf(*created) : "";
}

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_DIALOGUE_H_
