// The hand-over file of a reboot: what is written reads back the same, the
// file has mode 0600 and is gone once read, and records that cannot be
// read are skipped.
#include "server/handover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "config/config.h"
#include "recordjar/recordjar.h"
#include "testing/temp_dir.h"

namespace tarnway::server {
namespace {

// Fills nearly every field with a value other than its default, so that one lost on the way shows
// up. The descriptors are plain numbers that nothing here opens. The first connection is in the
// game and the second in the menu.
Handover sample() {
  Handover h;
  // The fraction of a second is there to show that the start time keeps its microseconds.
  h.started = std::chrono::system_clock::time_point(
      std::chrono::seconds(1'800'000'000) + std::chrono::microseconds(123456));
  h.lock_fd = 7;
  CarriedConnection c;
  c.fd = 12;
  c.remote = "127.0.0.1:50123";
  c.stage = CarriedConnection::Stage::kGame;
  c.account = "0123456789abcdef0123456789abcdef";
  c.character = "Rhea";
  // Holds a carriage return, bare line feeds and a byte that is not valid UTF-8, all of which must
  // come back unchanged.
  c.unread = "look\r\nsay hi \xff there\n";
  // The length is given because of the NUL: without it the string would end after 3 bytes instead
  // of 5.
  c.raw = std::string("\xff\xfc\x56\0x", 5);
  // A reference into `c`, so all of it must be set before push_back copies `c` below.
  comms::telnet::Telnet::State& t = c.telnet;
  t.speaks = true;
  t.width = 132;
  t.eor = true;
  t.gmcp = true;
  t.naws = true;
  t.ttype = true;
  t.charset_asked = true;
  t.utf8 = true;
  t.echo_off = true;
  t.echo_agreed = true;
  t.colour_choice = 0;
  t.mccp2 = true;
  t.client = "MUDLET";
  t.terminal = "XTERM-256COLOR";
  t.mtts = 137;
  t.terminal_done = true;
  t.gmcp_client = "Mudlet";
  t.gmcp_version = "4.17";
  t.gmcp_listed = true;
  t.gmcp_supports = {"Char", "Room"};
  t.options = {{24, 0, 1}, {86, 2, 0}, {201, 1, 0}};
  t.held = "half a li";
  t.after_cr = true;
  h.connections.push_back(c);
  // Leaves the address, the input and the telnet state at their defaults, so that empty values
  // make the trip too.
  CarriedConnection menu;
  menu.fd = 13;
  menu.stage = CarriedConnection::Stage::kMenu;
  menu.account = "fedcba9876543210fedcba9876543210";
  menu.character = "Otto";
  h.connections.push_back(menu);
  h.tokens.push_back({{"RESUMEHASH", "ab12"}, {"ACCOUNT", "x"}});
  return h;
}

// A field added to the carried state is covered only once it is set in sample() and compared here.
void expectSame(const CarriedConnection& a, const CarriedConnection& b) {
  EXPECT_EQ(a.fd, b.fd);
  EXPECT_EQ(a.remote, b.remote);
  EXPECT_EQ(a.stage, b.stage);
  EXPECT_EQ(a.account, b.account);
  EXPECT_EQ(a.character, b.character);
  EXPECT_EQ(a.unread, b.unread);
  EXPECT_EQ(a.raw, b.raw);
  const auto& x = a.telnet;
  const auto& y = b.telnet;
  // Compared as one tuple, so a failure does not name the field that differs.
  EXPECT_EQ(std::tie(x.speaks, x.width, x.eor, x.sga, x.gmcp, x.naws, x.ttype,
                     x.charset_asked, x.utf8, x.echo_off, x.echo_agreed,
                     x.colour_choice, x.mccp2, x.terminal_done, x.gmcp_listed,
                     x.after_cr),
            std::tie(y.speaks, y.width, y.eor, y.sga, y.gmcp, y.naws, y.ttype,
                     y.charset_asked, y.utf8, y.echo_off, y.echo_agreed,
                     y.colour_choice, y.mccp2, y.terminal_done, y.gmcp_listed,
                     y.after_cr));
  EXPECT_EQ(x.client, y.client);
  EXPECT_EQ(x.terminal, y.terminal);
  EXPECT_EQ(x.mtts, y.mtts);
  EXPECT_EQ(x.gmcp_client, y.gmcp_client);
  EXPECT_EQ(x.gmcp_version, y.gmcp_version);
  EXPECT_EQ(x.gmcp_supports, y.gmcp_supports);
  // Ends this function on different sizes, before the loop can index past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(x.options.size(), y.options.size());
  for (size_t i = 0; i < x.options.size(); ++i) {
    EXPECT_EQ(std::tie(x.options[i].option, x.options[i].us, x.options[i].him),
              std::tie(y.options[i].option, y.options[i].us, y.options[i].him));
  }
  EXPECT_EQ(x.held, y.held);
}

TEST(HandoverTest, TheFileReadsBackAsWrittenHasMode0600AndIsRemoved) {
  testing::TempDir dir("tarnway-handover");
  const std::filesystem::path path = dir.Join("handover.wrj");
  const Handover h = sample();
  std::string error;
  ASSERT_TRUE(WriteHandover(path, h, &error)) << error;
  // The mode has to be looked up before ReadHandover, which removes the file.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::optional<Handover> back = ReadHandover(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->started, h.started);
  EXPECT_EQ(back->lock_fd, 7);
  ASSERT_EQ(back->connections.size(), 2u);
  expectSame(back->connections[0], h.connections[0]);
  expectSame(back->connections[1], h.connections[1]);
  ASSERT_EQ(back->tokens.size(), 1u);
  EXPECT_EQ(back->tokens[0].at("RESUMEHASH"), "ab12");
}

// Works on the jar directly, without a file. Record 0 is the header and record 1 the first
// connection, which each case spoils in a fresh copy.
TEST(HandoverTest, RecordsThatCannotBeReadAreSkipped) {
  recordjar::Jar jar = HandoverJar(sample());
  struct Case {
    const char* name;
    const char* field;
    const char* value;
  } cases[] = {
      {"no descriptor", "FD", ""},
      {"a standard stream", "FD", "2"},
      {"an unknown stage", "STAGE", "lobby"},
  };
  for (const Case& c : cases) {
    // Copied for each case, so one case's damage does not carry over into the next.
    recordjar::Jar broken = jar;
    broken[1][c.field] = c.value;
    std::optional<Handover> h = HandoverFromJar(broken);
    ASSERT_TRUE(h.has_value()) << c.name;
    ASSERT_EQ(h->connections.size(), 1u) << c.name;
    // Descriptor 13 is the menu's connection: the spoiled record is dropped alone, and the one
    // after it is still read.
    EXPECT_EQ(h->connections[0].fd, 13) << c.name;
  }
  // In the menu or the game without an account, the dialogue starts again.
  recordjar::Jar nameless = jar;
  // The connection is kept here, not skipped: its stage falls back from kGame to kLogin.
  nameless[1].erase("ACCOUNT");
  EXPECT_EQ(HandoverFromJar(nameless)->connections[0].stage,
            CarriedConnection::Stage::kLogin);
  // Another version, or no header: nothing.
  recordjar::Jar other = jar;
  // A header with another version gives no hand-over at all, however good the records after it
  // are.
  other[0]["HANDOVER"] = "2";
  EXPECT_FALSE(HandoverFromJar(other).has_value());
  EXPECT_FALSE(HandoverFromJar({}).has_value());
}

// The directory is new and empty, so a missing file must yield no value instead of an error or an
// empty hand-over.
TEST(HandoverTest, AFileThatIsNotThereGivesNothing) {
  testing::TempDir dir("tarnway-handover");
  EXPECT_FALSE(ReadHandover(dir.Join("handover.wrj")).has_value());
}

}  // namespace
}  // namespace tarnway::server
