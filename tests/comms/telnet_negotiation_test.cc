// The telnet layer's option negotiation, byte by byte: what it offers, how it
// answers each option a client asks for or answers, and that no pair of
// ends can make it negotiate for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "comms/telnet/negotiation.h"
#include "comms/telnet/telnet.h"
#include "comms/telnet_wire.h"
#include "testing/log_capture.h"

namespace tarnway::comms::telnet {
namespace {

// A layer that has sent its offers; the offers are taken.
class Opened {
 public:
  explicit Opened(Telnet::Settings s = {}) : t(std::move(s)) {
    t.Start();
    offers = t.TakeOutput();
  }
  TestTelnet t;
  std::string offers;
};

TEST(TelnetNegotiationTest, OffersWhenTheConnectionOpens) {
  Opened o;
  EXPECT_EQ(o.offers, Offers());
}

struct AnswerCase {
  const char* name;
  std::string in;    // from the client, after the offers
  std::string want;  // what the server sends back
};

std::vector<AnswerCase> AnswerCases() {
  const std::string kNoMssp = Wire({kMsspVar}) + "ANSI" + Wire({kMsspVal}) +
                              "1";  // only the first of the protocol vars
  return {
      // The offers accepted: acknowledged in silence, or the first step.
      {"DoEor", Neg(kDo, kOptEor), ""},
      {"DoGmcp", Neg(kDo, kOptGmcp), ""},
      {"DoMccp2StartsTheStream", Neg(kDo, kOptMccp2),
       Wire({kIac, kSb, kOptMccp2, kIac, kSe})},
      {"DoCharsetRequestsUtf8", Neg(kDo, kOptCharset),
       Sub(kOptCharset, Wire({kCharsetRequest}) + " UTF-8")},
      {"WillTtypeAsksForTheName", Neg(kWill, kOptTtype),
       Sub(kOptTtype, Wire({kTtypeSend}))},
      {"WillNaws", Neg(kWill, kOptNaws), ""},
      // The offers refused: no answer.
      {"DontEor", Neg(kDont, kOptEor), ""},
      {"DontMssp", Neg(kDont, kOptMssp), ""},
      {"DontGmcp", Neg(kDont, kOptGmcp), ""},
      {"DontMccp2", Neg(kDont, kOptMccp2), ""},
      {"DontCharset", Neg(kDont, kOptCharset), ""},
      {"WontTtype", Neg(kWont, kOptTtype), ""},
      {"WontNaws", Neg(kWont, kOptNaws), ""},
      // Asked for by the client.
      {"DoSgaAccepted", Neg(kDo, kOptSga), Neg(kWill, kOptSga)},
      {"WillSgaAccepted", Neg(kWill, kOptSga), Neg(kDo, kOptSga)},
      {"WillCharsetAcceptedAndRequested", Neg(kWill, kOptCharset),
       Neg(kDo, kOptCharset) +
           Sub(kOptCharset, Wire({kCharsetRequest}) + " UTF-8")},
      {"DoEchoRefused", Neg(kDo, kOptEcho), Neg(kWont, kOptEcho)},
      {"WillEchoRefused", Neg(kWill, kOptEcho), Neg(kDont, kOptEcho)},
      {"DoTtypeRefused", Neg(kDo, kOptTtype), Neg(kWont, kOptTtype)},
      {"DoNawsRefused", Neg(kDo, kOptNaws), Neg(kWont, kOptNaws)},
      {"WillMccp2Refused", Neg(kWill, kOptMccp2), Neg(kDont, kOptMccp2)},
      {"WillGmcpRefused", Neg(kWill, kOptGmcp), Neg(kDont, kOptGmcp)},
      {"DoBinaryRefused", Neg(kDo, 0), Neg(kWont, 0)},
      {"WillBinaryRefused", Neg(kWill, 0), Neg(kDont, 0)},
      {"DoLinemodeRefused", Neg(kDo, 34), Neg(kWont, 34)},
      {"WillLinemodeRefused", Neg(kWill, 34), Neg(kDont, 34)},
      {"WillNewEnvironRefused", Neg(kWill, 39), Neg(kDont, 39)},
      {"DoCompressV1Refused", Neg(kDo, 85), Neg(kWont, 85)},
      {"DoExoplRefused", Neg(kDo, 255), Neg(kWont, 255)},
      // Debian's telnet on Ctrl-C: the line is dropped, the mark answered,
      // every time.
      {"InterruptAndTimingMark", Wire({kIac, kIp}) + Neg(kDo, kOptTimingMark),
       Neg(kWill, kOptTimingMark)},
      {"TimingMarkTwice", Neg(kDo, kOptTimingMark) + Neg(kDo, kOptTimingMark),
       Neg(kWill, kOptTimingMark) + Neg(kWill, kOptTimingMark)},
      {"DontTimingMarkIgnored", Neg(kDont, kOptTimingMark), ""},
      {"WillTimingMarkRefused", Neg(kWill, kOptTimingMark),
       Neg(kDont, kOptTimingMark)},
      // Repeats of an agreed option change nothing.
      {"DoEorTwice", Neg(kDo, kOptEor) + Neg(kDo, kOptEor), ""},
      {"DoSgaTwice", Neg(kDo, kOptSga) + Neg(kDo, kOptSga),
       Neg(kWill, kOptSga)},
      {"WillTtypeTwice", Neg(kWill, kOptTtype) + Neg(kWill, kOptTtype),
       Sub(kOptTtype, Wire({kTtypeSend}))},
      // Turning an agreed option off is acknowledged once.
      {"DoThenDontSga", Neg(kDo, kOptSga) + Neg(kDont, kOptSga),
       Neg(kWill, kOptSga) + Neg(kWont, kOptSga)},
      {"DoThenDontEor", Neg(kDo, kOptEor) + Neg(kDont, kOptEor),
       Neg(kWont, kOptEor)},
  };
}

class TelnetAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TelnetAnswerTest, AnswersExactly) {
  for (bool split : {false, true}) {
    Opened o;
    Fed got = FeedAll(o.t, GetParam().in, split);
    EXPECT_EQ(got.sent, GetParam().want) << (split ? "byte by byte" : "whole");
    EXPECT_EQ(got.data, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Options, TelnetAnswerTest,
                         ::testing::ValuesIn(AnswerCases()),
                         [](const auto& p) { return p.param.name; });

// Each of the nine options the layer knows, asked each way by the client
// after the offers: what the server answers the first time, the same again,
// and then the opposite. The Q method keeps each side of each option apart,
// answers a change once and a repeat never, and refuses what it does not do.
struct Replies {
  std::string first;
  std::string again;
  std::string opposite;
};

struct OptionCase {
  const char* name;
  uint8_t option;
  std::array<Replies, 4> replies;  // to WILL, WONT, DO, DONT
};

std::vector<OptionCase> OptionCases() {
  const std::string kAskType = Sub(kOptTtype, Wire({kTtypeSend}));
  const std::string kCharsetAsk =
      Sub(kOptCharset, Wire({kCharsetRequest}) + " UTF-8");
  const std::string kMssp = Sub(kOptMssp, MsspBody({}));
  const std::string kStart = Sub(kOptMccp2, "");
  auto neg = [](uint8_t verb, uint8_t option) { return Neg(verb, option); };
  // An option the client may not turn on at its end: WILL is refused each
  // time, WONT is never answered.
  auto refusedAtTheClient = [&](uint8_t o) {
    return std::array<Replies, 2>{Replies{neg(kDont, o), neg(kDont, o), ""},
                                  Replies{"", "", neg(kDont, o)}};
  };
  // One the server offered at its end: DO accepts in silence (or starts
  // it), DONT refuses it; asked after a refusal, it is agreed to.
  auto offered = [&](uint8_t o, const std::string& start) {
    return std::array<Replies, 2>{Replies{start, "", neg(kWont, o)},
                                  Replies{"", "", neg(kWill, o) + start}};
  };
  auto row = [](const char* name, uint8_t option, std::array<Replies, 2> will,
                std::array<Replies, 2> d) {
    return OptionCase{name, option, {will[0], will[1], d[0], d[1]}};
  };
  // The server's side of an option it does not do: DO is refused each
  // time, DONT never answered.
  auto notDone = [&](uint8_t o) {
    return std::array<Replies, 2>{Replies{neg(kWont, o), neg(kWont, o), ""},
                                  Replies{"", "", neg(kWont, o)}};
  };
  return {
      row("Echo", kOptEcho, refusedAtTheClient(kOptEcho), notDone(kOptEcho)),
      row("Sga", kOptSga,
          {Replies{neg(kDo, kOptSga), "", neg(kDont, kOptSga)},
           Replies{"", "", neg(kDo, kOptSga)}},
          {Replies{neg(kWill, kOptSga), "", neg(kWont, kOptSga)},
           Replies{"", "", neg(kWill, kOptSga)}}),
      row("Ttype", kOptTtype,
          {Replies{kAskType, "", neg(kDont, kOptTtype)},
           Replies{"", "", neg(kDo, kOptTtype) + kAskType}},
          notDone(kOptTtype)),
      row("Eor", kOptEor, refusedAtTheClient(kOptEor), offered(kOptEor, "")),
      row("Naws", kOptNaws,
          {Replies{"", "", neg(kDont, kOptNaws)},
           Replies{"", "", neg(kDo, kOptNaws)}},
          notDone(kOptNaws)),
      row("Charset", kOptCharset,
          {Replies{neg(kDo, kOptCharset) + kCharsetAsk, "",
                   neg(kDont, kOptCharset)},
           Replies{"", "", neg(kDo, kOptCharset) + kCharsetAsk}},
          offered(kOptCharset, kCharsetAsk)),
      row("Mssp", kOptMssp, refusedAtTheClient(kOptMssp),
          offered(kOptMssp, kMssp)),
      // DONT after DO ends the stream: its answer is compressed (below).
      row("Mccp2", kOptMccp2, refusedAtTheClient(kOptMccp2),
          offered(kOptMccp2, kStart)),
      row("Gmcp", kOptGmcp, refusedAtTheClient(kOptGmcp),
          offered(kOptGmcp, "")),
  };
}

class TelnetOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(TelnetOptionTest, AnswersEachVerbOnceAndTheOppositeAfter) {
  const OptionCase& c = GetParam();
  const uint8_t verbs[] = {kWill, kWont, kDo, kDont};
  const uint8_t opposites[] = {kWont, kWill, kDont, kDo};
  for (size_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    Opened o(Telnet::Settings{[] { return MsspVars{}; }});
    EXPECT_EQ(FeedAll(o.t, Neg(verbs[v], c.option)).sent, c.replies[v].first);
    EXPECT_EQ(FeedAll(o.t, Neg(verbs[v], c.option)).sent, c.replies[v].again);
    std::string sent = FeedAll(o.t, Neg(opposites[v], c.option)).sent;
    if (c.option == kOptMccp2 && verbs[v] == kDo) {
      // The WONT is the compressed stream's last content, then it ends.
      Inflater z;
      std::string inflated;
      ASSERT_TRUE(z.Put(sent, inflated));
      EXPECT_TRUE(z.Ended());
      EXPECT_EQ(inflated, Neg(kWont, kOptMccp2));
      continue;
    }
    EXPECT_EQ(sent, c.replies[v].opposite);
  }
}

INSTANTIATE_TEST_SUITE_P(Nine, TelnetOptionTest,
                         ::testing::ValuesIn(OptionCases()),
                         [](const auto& p) { return p.param.name; });

const std::set<int> kSupported = {
    kOptEcho, kOptSga,     kOptTimingMark, kOptTtype, kOptEor,
    kOptNaws, kOptCharset, kOptMssp,       kOptMccp2, kOptGmcp};

TEST(TelnetNegotiationTest, EveryOtherOptionIsRefusedAndRefusalsGoUnanswered) {
  for (int opt = 0; opt < 256; ++opt) {
    if (kSupported.contains(opt)) continue;
    auto o = static_cast<uint8_t>(opt);
    Opened open;
    EXPECT_EQ(FeedAll(open.t, Neg(kDo, o)).sent, Neg(kWont, o)) << opt;
    EXPECT_EQ(FeedAll(open.t, Neg(kWill, o)).sent, Neg(kDont, o)) << opt;
    // Asked again, refused again: the state stays off.
    EXPECT_EQ(FeedAll(open.t, Neg(kDo, o)).sent, Neg(kWont, o)) << opt;
    EXPECT_EQ(FeedAll(open.t, Neg(kWont, o) + Neg(kDont, o)).sent, "") << opt;
  }
}

TEST(TelnetNegotiationTest, WontAndDontOfOptionsNeverOnAreNotAnswered) {
  for (int opt = 0; opt < 256; ++opt) {
    Opened open;
    auto o = static_cast<uint8_t>(opt);
    EXPECT_EQ(FeedAll(open.t, Neg(kWont, o) + Neg(kDont, o)).sent, "") << opt;
  }
}

// A client that turns an option on and off again and again: each on may
// cost a table (MSSP) or a new compression stream (MCCP2), so only the first
// kMaxOns it asks for are answered (the agreement to an offer is not one of
// them) and the rest ignored: a hundred pairs get what a few more than
// kMaxOns got.
struct ToggleCase {
  const char* name;
  std::string pair;  // one on and one off, from the client
};

class TelnetToggleTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(TelnetToggleTest, AHundredPairsAreAnsweredABoundedNumberOfTimes) {
  auto sent = [](int pairs) {
    Opened o(Telnet::Settings{[] { return MsspVars{{"NAME", "Tarnway"}}; }});
    std::string in;
    for (int i = 0; i < pairs; ++i) in += GetParam().pair;
    Fed got = FeedAll(o.t, in);
    EXPECT_EQ(got.data, "");
    return got.sent;
  };
  const std::string bounded = sent(Negotiation::kMaxOns + 2);
  EXPECT_NE(bounded, "");
  EXPECT_EQ(sent(100), bounded);
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, TelnetToggleTest,
    ::testing::Values(
        ToggleCase{"Mssp", Neg(kDo, kOptMssp) + Neg(kDont, kOptMssp)},
        ToggleCase{"Mccp2", Neg(kDo, kOptMccp2) + Neg(kDont, kOptMccp2)},
        ToggleCase{"Charset",
                   Neg(kWill, kOptCharset) + Neg(kWont, kOptCharset)},
        ToggleCase{"Ttype", Neg(kWill, kOptTtype) + Neg(kWont, kOptTtype)},
        ToggleCase{"Sga", Neg(kDo, kOptSga) + Neg(kDont, kOptSga)},
        ToggleCase{"RefusedEcho", Neg(kWill, kOptEcho) + Neg(kWont, kOptEcho)},
        ToggleCase{"RefusedBinary", Neg(kDo, 0) + Neg(kDont, 0)}),
    [](const auto& p) { return p.param.name; });

// Past the bound the compression stream stays ended: a DO then goes
// unanswered, and the text after it is sent as it is, which is what the
// client, having no answer, expects.
TEST(TelnetNegotiationTest, PastTheBoundCompressionStaysOff) {
  tarnway::testing::LogCapture log;
  Opened o;
  std::string in;
  for (int i = 0; i < 100; ++i) {
    in += Neg(kDo, kOptMccp2) + Neg(kDont, kOptMccp2);
  }
  FeedAll(o.t, in);
  EXPECT_EQ(FeedAll(o.t, Neg(kDo, kOptMccp2)).sent, "");
  o.t.Write("plain");
  EXPECT_EQ(o.t.TakeOutput(), "plain");
  // Said once, not once a request.
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("turned on too often") !=
                                   std::string::npos;
                          }),
            1);
}

// The negotiations of a sent stream, leaving out subnegotiations and text.
std::vector<std::string> negotiations(const std::string& sent) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 2 < sent.size(); ++i) {
    auto b = static_cast<uint8_t>(sent[i]);
    auto v = static_cast<uint8_t>(sent[i + 1]);
    if (b == kIac && v >= kWill && v <= kDont) {
      out.push_back(sent.substr(i, 3));
      i += 2;
    } else if (b == kIac && v == kSb) {
      size_t end = sent.find(Wire({kIac, kSe}), i);
      if (end == std::string::npos) break;
      i = end + 1;
    }
  }
  return out;
}

// A client without the Q method answers every negotiation it gets: one that
// says yes to everything, and one that says no and then acknowledges the
// acknowledgements. Either way the talk stops after a few rounds.
struct PeerCase {
  const char* name;
  bool agree;
};

class TelnetNaivePeerTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(TelnetNaivePeerTest, TalkEnds) {
  Opened o;
  std::string to_server;
  std::string from_server = o.offers;
  int rounds = 0;
  for (; rounds < 10 && !from_server.empty(); ++rounds) {
    to_server.clear();
    for (const std::string& n : negotiations(from_server)) {
      auto verb = static_cast<uint8_t>(n[1]);
      auto opt = static_cast<uint8_t>(n[2]);
      // Compression is refused: this client reads what it gets as it is.
      bool yes = GetParam().agree && (verb == kWill || verb == kDo) &&
                 opt != kOptMccp2;
      uint8_t answer = (verb == kWill || verb == kWont) ? (yes ? kDo : kDont)
                                                        : (yes ? kWill : kWont);
      to_server += Neg(answer, opt);
    }
    from_server = FeedAll(o.t, to_server).sent;
  }
  EXPECT_LT(rounds, 4) << "still negotiating";
}

INSTANTIATE_TEST_SUITE_P(Peers, TelnetNaivePeerTest,
                         ::testing::Values(PeerCase{"AgreesToAll", true},
                                           PeerCase{"RefusesAll", false}),
                         [](const auto& p) { return p.param.name; });

TEST(TelnetNegotiationTest, AcceptedOptionsShowInTheState) {
  Opened o;
  EXPECT_FALSE(o.t.Speaks());
  FeedAll(o.t, Neg(kDo, kOptEor) + Neg(kDo, kOptGmcp) + Neg(kDo, kOptSga));
  EXPECT_TRUE(o.t.Speaks());
  EXPECT_TRUE(o.t.PromptMarkEor());
  EXPECT_TRUE(o.t.GmcpOn());
  EXPECT_TRUE(o.t.SuppressGoAhead());
  FeedAll(o.t, Neg(kDont, kOptEor) + Neg(kDont, kOptGmcp));
  EXPECT_FALSE(o.t.PromptMarkEor());
  EXPECT_FALSE(o.t.GmcpOn());
}

}  // namespace
}  // namespace tarnway::comms::telnet
