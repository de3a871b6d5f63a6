// WHO's names sent from shared lines: what a connection sends when the
// names stay shared is byte for byte what it sends when they are copied into
// the text and laid out with it, for lists with the asker first, in the
// middle, last, alone or not listed, with colour off, narrow widths, bare
// line feeds and the telnet layer.
#include "has/shared_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "comms/connection.h"
#include "comms/telnet/telnet.h"
#include "fake_transport.h"
#include "message/buffer.h"
#include "testing/poll.h"

namespace tarnway::comms {
namespace {

using namespace std::chrono_literals;
using testing::FakeTransport;
using testing::Loop;
using testing::Sent;

constexpr std::string_view kPrompt = "\x1b[35mHP: 20/20 >";

// A player's writer as attr::Player is one: the prompt goes with each text.
struct Prompted {
  Connection& conn;
  has::WriteResult Write(std::string_view text) {
    return conn.WritePrompted(text, kPrompt);
  }
  has::WriteResult WriteAroundLines(std::string_view before,
                                    std::span<const has::LinesRun> runs,
                                    std::string_view after) {
    return conn.WriteAroundLines(before, runs, after, kPrompt);
  }
};
// The same writer without WriteAroundLines: the buffer copies the names in.
struct Copied {
  Connection& conn;
  has::WriteResult Write(std::string_view text) {
    return conn.WritePrompted(text, kPrompt);
  }
};

// WHO's answer as who.cc writes it, to the writer w.
template <typename W>
void who(const std::shared_ptr<const has::SharedLines>& names, int asker,
         W& w) {
  message::Buffer out;
  out.OmitLF(true);
  const auto n = static_cast<int>(names->Size());
  int others = 0;
  for (int first = 0, i = 0; i <= n; ++i) {
    if (i < n && i != asker) continue;
    if (i > first) {
      out.SendShared(
          {names, static_cast<size_t>(first), static_cast<size_t>(i - first)});
      others += i - first;
    }
    first = i + 1;
  }
  if (others == 0) {
    out.SendInfo("You are all alone in this world.");
  } else {
    out.Send("");
    out.Send("There are currently ", std::to_string(others), " other players.");
  }
  out.Deliver(w);
}

struct Case {
  const char* name;
  int players;
  int asker;                 // -1: the asker is not listed
  std::string presentation;  // "plain", "telnet"
  TextSettings settings;
  bool colour = true;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SharedWhoTest : public ::testing::TestWithParam<Case> {
 protected:
  std::string sent(bool shared) {
    const Case& c = GetParam();
    std::string lines;
    for (int i = 0; i < c.players; ++i) {
      lines += "\nPlayer" + std::to_string(i);
      if (i % 7 == 3) lines += " the Brave";  // entries with a space
    }
    auto names = std::make_shared<const has::SharedLines>(lines);
    auto sent = std::make_shared<Sent>();
    std::unique_ptr<Presentation> p;
    if (c.presentation == "telnet") {
      p = std::make_unique<telnet::Telnet>();
    } else {
      p = std::make_unique<PlainPresentation>(c.settings);
    }
    p->SetColour(c.colour);
    auto conn = std::make_shared<Connection>(
        std::make_unique<FakeTransport>(loop_.Io(), sent), Connection::Limits{},
        std::move(p));
    if (shared) {
      Prompted w{*conn};
      who(names, c.asker, w);
    } else {
      Copied w{*conn};
      who(names, c.asker, w);
    }
    loop_.Run([&] { conn->Flush(); });
    std::string bytes;
    // The send completes on the loop; its bytes are kept at once.
    EXPECT_TRUE(tarnway::testing::PollUntil(
        [&] { return !(bytes = sent->Bytes()).empty(); }, 10s, 1ms));
    return bytes;
  }

  Loop loop_;
};

TEST_P(SharedWhoTest, SendsWhatTheCopiedTextGives) {
  const std::string copied = sent(false);
  ASSERT_FALSE(copied.empty());
  EXPECT_EQ(sent(true), copied);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SharedWhoTest,
    ::testing::Values(
        Case{"AskerFirst", 50, 0, "plain", {}},
        Case{"AskerInTheMiddle", 50, 20, "plain", {}},
        Case{"AskerLast", 50, 49, "plain", {}},
        Case{"AskerNotListed", 50, -1, "plain", {}},
        Case{"AskerAlone", 1, 0, "plain", {}},
        Case{"OneOther", 2, 1, "plain", {}},
        Case{"TwoOthersInAShortText", 3, 1, "plain", {}},
        Case{"ColourOff", 50, 20, "plain", {}, false},
        Case{"NarrowWidth", 50, 20, "plain", {12, true, true}},
        Case{"NamesWiderThanTheWidth", 50, 20, "plain", {8, true, true}},
        Case{"NoFolding", 50, 20, "plain", {0, true, true}},
        Case{"BareLineFeeds", 50, 20, "plain", {80, false, true}},
        Case{"BareLineFeedsColourOff",
             50,
             0,
             "plain",
             {80, false, false},
             false},
        Case{"Telnet", 50, 20, "telnet", {}},
        Case{"TelnetAskerFirst", 50, 0, "telnet", {}},
        Case{"TelnetColourOff", 50, 49, "telnet", {}, false}),
    [](const auto& c) { return c.param.name; });

}  // namespace
}  // namespace tarnway::comms
