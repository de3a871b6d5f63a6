// The telnet layer's input side: which bytes reach the line reader (commands
// and subnegotiations removed, IAC IAC as 0xFF, line ends normalised), the
// same whether the bytes come whole or one at a time, and bad input that
// must change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/telnet/telnet.h"
#include "comms/telnet_wire.h"

namespace tarnway::comms::telnet {
namespace {

struct InputCase {
  const char* name;
  std::string in;
  std::string data;       // for the line reader
  std::string sent = "";  // back to the client
};

std::vector<InputCase> InputCases() {
  const std::string kXterm = Wire({kTtypeIs}) + "XTERM";
  return {
      // Line ends: each of them ends exactly one line.
      {"CrLf", "look\r\n", "look\r\n"},
      {"BareLf", "look\n", "look\n"},
      {"CrNul", std::string("look\r\0", 6), "look\r\n"},
      {"BareCr", "look\r", "look\r\n"},
      {"BareCrThenLine", "version\rversion\n", "version\r\nversion\n"},
      {"CrCrLf", "a\r\r\n", "a\r\n\r\n"},
      {"LfCr", "a\n\rb\n", "a\n\r\nb\n"},
      {"EmptyLines", "\r\n\n\r\0", "\r\n\n\r\n"},
      {"NulInsideALine", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
      // The line being typed is held back until its end.
      {"PartialLineHeld", "loo", ""},
      {"TwoLinesAndAPartOne", "n\ns\nlo", "n\ns\n"},
      // 0xFF as data.
      {"IacIacIsOneByte", Wire({kIac, kIac}) + "\n", "\xff\n"},
      {"IacIacInsideText", "a" + Wire({kIac, kIac, kIac, kIac}) + "b\n",
       "a\xff\xff"
       "b\n"},
      // Commands vanish from the text.
      {"NopAndGa", "a" + Wire({kIac, 241, kIac, kGa}) + "b\n", "ab\n"},
      {"EorFromClient", "a" + Wire({kIac, kEor}) + "b\n", "ab\n"},
      {"Negotiation", "lo" + Neg(kWont, kOptNaws) + "ok\n", "look\n"},
      // A lone 0xFF from a client without telnet: the byte after it is
      // text, as it always was; the 0xFF goes.
      {"ByteAfterALoneIacIsText", "x" + Wire({kIac, 0x01}) + "y\n", "x\x01y\n"},
      {"LoneIacInAWord", "clean-" + Wire({kIac}) + "acc\n", "clean-acc\n"},
      // Commands no client should send are ignored.
      {"UnusedCommandsIgnored",
       "a" + Wire({kIac, 236, kIac, 237, kIac, 238, kIac, 242, kIac, 243}) +
           "b\n",
       "ab\n"},
      {"StraySe", "a" + Wire({kIac, kSe}) + "b\n", "ab\n"},
      {"EraseCharacterIsABackspace", "ab" + Wire({kIac, kEc}) + "c\n",
       "ab\bc\n"},
      {"InterruptDropsTheLine", "secret" + Wire({kIac, kIp}) + "look\n",
       "look\n"},
      {"AbortOutputDropsTheLine", "abc" + Wire({kIac, kAo}) + "\n", "\n"},
      {"EraseLineDropsTheLine", "abc" + Wire({kIac, kEl}) + "d\n", "d\n"},
      {"InterruptKeepsEndedLines", "n\nab" + Wire({kIac, kIp}) + "s\n",
       "n\ns\n"},
      {"AreYouThere", Wire({kIac, kAyt}), "", "[Yes]\r\n"},
      {"TimingMark", "a" + Neg(kDo, kOptTimingMark) + "\n", "a\n",
       Neg(kWill, kOptTimingMark)},
      // Subnegotiations never reach the text, agreed or not.
      {"TtypeNotAskedFor", "a" + Sub(kOptTtype, kXterm) + "b\n", "ab\n"},
      {"UnknownOption", Sub(99, "XTERM\r\nlook\n") + "n\n", "n\n"},
      {"SubnegotiationWithEscapedIac",
       Sub(99, Wire({kIac, kIac}) + "x") + "n\n", "n\n"},
      {"GarbageInsideASubnegotiation",
       Wire({kIac, kSb, 99}) + "a" + Wire({kIac, 'z'}) + "b\nc" +
           Wire({kIac, kSe}) + "n\n",
       "n\n"},
      {"SubnegotiationAcrossLines",
       "look" + Wire({kIac, kSb, 99}) + "\r\nquit\r\n" + Wire({kIac, kSe}) +
           "\n",
       "look\n"},
      {"Mccp2FromTheClientIsIgnored", Sub(kOptMccp2, "") + "look\n", "look\n"},
      {"UnendedSubnegotiationSwallowsWhatFollows",
       Wire({kIac, kSb, kOptTtype}) + "look\nquit\n", ""},
  };
}

class TelnetInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(TelnetInputTest, GivesTheLineReaderExactly) {
  const InputCase& c = GetParam();
  for (bool split : {false, true}) {
    SCOPED_TRACE(split ? "byte by byte" : "whole");
    TestTelnet t;
    t.Start();
    t.TakeOutput();
    Fed got = FeedAll(t, c.in, split);
    EXPECT_EQ(got.data, c.data);
    EXPECT_EQ(got.sent, c.sent);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, TelnetInputTest,
                         ::testing::ValuesIn(InputCases()),
                         [](const auto& p) { return p.param.name; });

TEST(TelnetInputTest, CrLfSplitAcrossReadsIsOneLineEnd) {
  TestTelnet t;
  std::string data;
  t.Feed("north\r", data);
  EXPECT_EQ(data, "north\r\n");  // the line goes at once, not at the LF
  t.Feed("\nsouth\r", data);
  t.Feed(std::string_view("\0", 1), data);
  t.Feed("\n", data);
  EXPECT_EQ(data, "north\r\nsouth\r\n\n");
}

TEST(TelnetInputTest, ClientsWithoutTelnetKeepTheirByteCounts) {
  // The line reader's 512-byte limit counts a CR: a 511-byte line with CR LF
  // is still one byte too long, and a longer line passes on as it came.
  for (const std::string& line :
       {std::string(511, 'x') + "\r\n", std::string(511, 'x') + "\n",
        std::string(512, 'x') + "\n", std::string(2000, 'y') + "tail\n"}) {
    for (bool split : {false, true}) {
      TestTelnet t;
      EXPECT_EQ(FeedAll(t, line, split).data, line) << line.size();
    }
  }
}

TEST(TelnetInputTest, AnInterruptAfterALongLineDropsOnlyWhatIsHeld) {
  TestTelnet t;
  std::string data;
  t.Feed(std::string(600, 'x'), data);
  EXPECT_EQ(data, std::string(600, 'x'));  // passed on: the reader's case
  t.Feed(Wire({kIac, kIp}) + "\nlook\n", data);
  EXPECT_EQ(data, std::string(600, 'x') + "\nlook\n");
}

TEST(TelnetInputTest, EndlessSubnegotiationIsDroppedThenInputResumes) {
  TestTelnet t;
  t.Start();
  FeedAll(t, Neg(kWill, kOptNaws));
  t.TakeOutput();
  std::string data;
  t.Feed(Wire({kIac, kSb, kOptNaws}), data);
  // A megabyte inside the subnegotiation, IAC IAC among it.
  const std::string kChunk =
      std::string(1000, 'x') + Wire({kIac, kIac}) + "\r\nlook\r\n";
  for (int i = 0; i < 1000; ++i) t.Feed(kChunk, data);
  EXPECT_EQ(data, "");
  EXPECT_EQ(t.TakeOutput(), "");
  t.Feed(Wire({kIac, kSe}) + "look\n", data);
  EXPECT_EQ(data, "look\n");
  EXPECT_EQ(t.Width(), Telnet::kDefaultWidth) << "the oversized NAWS was used";

  // The next one, of the right size, is read.
  t.Feed(Sub(kOptNaws, Wire({0, 100, 0, 30})), data);
  EXPECT_EQ(t.Width(), 100);
}

TEST(TelnetInputTest, SubnegotiationAtTheLimitIsReadOneOverIsDropped) {
  for (size_t extra : {0, 1}) {
    TestTelnet t;
    t.Start();
    FeedAll(t, Neg(kDo, kOptGmcp));
    // A package list padded to fill the subnegotiation: once read, the
    // client gets Room and nothing else.
    const std::string pad(Telnet::kMaxSubnegotiation - 33 + extra, 'a');
    std::string body = R"(Core.Supports.Set ["Room 1",")" + pad + R"("])";
    ASSERT_EQ(body.size(), Telnet::kMaxSubnegotiation - 2 + extra);
    body += "  ";  // JSON may end in white space
    FeedAll(t, Sub(kOptGmcp, body));
    EXPECT_EQ(t.WantsGmcp("Char.Vitals"), extra != 0) << extra;
    EXPECT_TRUE(t.WantsGmcp("Room.Info"));
  }
}

TEST(TelnetInputTest, RandomBytesNeverGrowTheHeldLineOrCrash) {
  // A cheap generator: the same bytes on every run.
  uint32_t x = 12345;
  auto next = [&x] {
    x = x * 1103515245 + 12345;
    return static_cast<char>(x >> 16);
  };
  for (int round = 0; round < 50; ++round) {
    TestTelnet t;
    t.Start();
    std::string data;
    std::string in;
    for (int i = 0; i < 4000; ++i) in.push_back(next());
    t.Feed(in, data);
    t.WritePrompted("text", ">");
    t.SendGmcp("Char.Vitals", "{}");
    t.Close();
    EXPECT_LE(t.TakeOutput().size(), 200000u);
  }
}

}  // namespace
}  // namespace tarnway::comms::telnet
