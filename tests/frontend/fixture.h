// The fixture of the front end tests: a temporary data directory with a
// players directory, front ends whose connection is a recording writer, a
// start location, and the dialogue texts. Header only; owned by each test
// and used from its thread only.
//
//   Client& c = Connect();
//   EXPECT_EQ(c.Say("QUIT"), Lines{});
#ifndef TARNWAY_TESTS_FRONTEND_FIXTURE_H_
#define TARNWAY_TESTS_FRONTEND_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attr/description.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/register.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "frontend/frontend.h"
#include "has/thing.h"
#include "has/writer.h"
#include "log/log.h"
#include "testing/data_dir.h"
#include "testing/recording_writer.h"

namespace tarnway::frontend::testing {

using Lines = std::vector<std::string>;

inline constexpr std::string_view kAccountPrompt =
    "Enter your account ID or just press enter to create a new account, "
    "enter QUIT to leave the server:";
inline constexpr std::string_view kPasswordPrompt =
    "Enter the password for your account ID or just press enter to cancel:";
inline constexpr std::string_view kMenu =
    "\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect an "
    "option:";
inline constexpr std::string_view kNewAccountPrompt =
    "Enter text to use for your new account ID or just press enter to "
    "cancel:";
inline constexpr std::string_view kNewPasswordPrompt =
    "Enter a password to use for your account ID or just press enter to "
    "cancel:";
inline constexpr std::string_view kConfirmPrompt =
    "Enter your password again to confirm or just press enter to cancel:";
// What a character put back into the game without the login is told.
inline constexpr std::string_view kShimmer =
    "The world shimmers and settles around you.";
inline constexpr std::string_view kNamePrompt =
    "Enter a name for your character or just press enter to cancel:";

// One delivery of the front end: the text, its closing line feed, the prompt.
inline std::string Delivery(std::string_view text) {
  return std::string(text) + "\n" + std::string(kPrompt);
}
inline std::string Red(std::string_view text) {
  return "\x1b[31m" + std::string(text) + "\x1b[0m";
}
inline std::string Yellow(std::string_view text) {
  return "\x1b[33m" + std::string(text) + "\x1b[0m";
}
inline std::string Green(std::string_view text) {
  return "\x1b[32m" + std::string(text) + "\x1b[0m";
}

// A connection's output that records every write.
using Recorder = ::tarnway::testing::RecordingWriter;

// One connection: its output and its front end.
struct Client {
  std::shared_ptr<Recorder> out = std::make_shared<Recorder>();
  std::unique_ptr<Frontend> fe;
  std::optional<has::Error> last;

  // Forgets earlier writes, gives the line to the front end and returns
  // every write it caused.
  Lines Say(std::string_view line) {
    out->Clear();
    last = fe->Parse(line);
    return out->Writes();
  }
  // As Say, with the writes joined.
  std::string Text(std::string_view line) {
    std::string all;
    for (const std::string& w : Say(line)) all += w;
    return all;
  }
};

class FrontendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    attr::RegisterMarshalers();
    cmd::Install();
  }

  void SetUp() override {
    config::ResetForTest();
    // Every login and new account hashes: at the least cost the suite
    // stays fast (password_hash_test tries the defaults).
    config::Login.HashMemory = config::kMinHashMemory;
    config::Login.HashPasses = config::kMinHashPasses;
    data_.emplace(config::Server.DataDir, "tarnway-frontend");
    dir_ = data_->Path();
    config::Server.Greeting = "Hello";
  }

  void TearDown() override {
    clients_.clear();  // closes every front end: characters leave the world
    for (const has::ThingPtr& t : locations_) t->Free();
    locations_.clear();
    data_.reset();
    config::ResetForTest();
  }

  // A new connection, greeted; its greeting is forgotten. With a runner,
  // the front end hands its disk work to it.
  Client& Connect(has::Runner* runner = nullptr) {
    auto c = std::make_unique<Client>();
    c->fe = New(log::NewConn(clients_.size()), c->out, runner);
    c->Say("");
    clients_.push_back(std::move(c));
    return *clients_.back();
  }

  // Creates an account through the dialogue; the client ends in the menu.
  void CreateAccount(Client& c, std::string_view id, std::string_view password,
                     std::string_view name, std::string_view gender = "m") {
    for (std::string_view line :
         {std::string_view(), id, password, password, name, gender}) {
      c.Say(line);
    }
  }
  // A new connection logged in to an existing account, in the menu.
  Client& LogIn(std::string_view id, std::string_view password) {
    Client& c = Connect();
    c.Say(id);
    c.Say(password);
    return c;
  }

  // A location where players start, kept until the test ends.
  has::ThingPtr AddStart(std::string name) {
    has::ThingPtr where = attr::NewThingWith(
        attr::NewName(std::move(name)), attr::NewDescription("A plain room."),
        attr::NewInventory(), attr::NewExits(), attr::NewStart());
    locations_.push_back(where);
    return where;
  }

  std::filesystem::path PlayerFile(std::string_view stem) const {
    return dir_ / "players" / (std::string(stem) + ".wrj");
  }

  std::filesystem::path dir_;

 private:
  std::optional<::tarnway::testing::TempDataDir> data_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::vector<has::ThingPtr> locations_;
};

}  // namespace tarnway::frontend::testing

#endif  // TARNWAY_TESTS_FRONTEND_FIXTURE_H_
