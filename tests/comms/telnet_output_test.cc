// The telnet layer's output side: escaping, folding at the client's width,
// colour by terminal type and by choice, prompt marks, echo around a
// password, GMCP, MSSP and CHARSET, byte for byte; and the MCCP2 stream,
// which zlib must turn back into exactly the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/telnet/telnet.h"
#include "comms/telnet_wire.h"
#include "text/fold.h"

namespace tarnway::comms::telnet {
namespace {

// A layer whose offers went out; the client's answers in `agreed` are fed
// and everything they caused is taken.
TestTelnet* opened(TestTelnet& t, const std::string& agreed = "") {
  // Start puts the offers in the output. Taking the output last discards them and the replies to
  // `agreed`, so the next TakeOutput in a test holds only what that test caused.
  t.Start();
  if (!agreed.empty()) FeedAll(t, agreed);
  t.TakeOutput();
  return &t;
}

// The second line is 98 columns long, so the default width of 80 has to break it. The leading
// escape sequence checks that colour codes come through for a client that has named no terminal.
const std::string kGreeting =
    "\x1b[0mWelcome to the test server.\nEnter your account ID or just press "
    "enter to create a new account, enter QUIT to leave the server:\n";

// This client never answers an offer, so the calls that would send telnet commands leave no trace:
// no prompt mark after ">", no WILL or WONT ECHO around the password and no GMCP message. Text and
// prompt are folded as one string, the password prompt as another.
TEST(TelnetOutputTest, AClientWithoutTelnetGetsTheOffersThenTheTextAsBefore) {
  TestTelnet t;
  t.Start();
  t.WritePrompted(kGreeting, "\x1b[35m>");
  t.SetEcho(false);
  t.Write("Password: ");
  t.SetEcho(true);
  t.SendGmcp("Char.Name", "{}");
  EXPECT_EQ(t.TakeOutput(), Offers() + text::Fold(kGreeting + "\x1b[35m>", 80) +
                                text::Fold("Password: ", 80));
}

// Neither Start nor an agreement comes first: a 255 byte in text is doubled in any case, or the
// client would read it as the start of a command.
TEST(TelnetOutputTest, IacIsDoubledInText) {
  TestTelnet t;
  // The literal is in two parts because a hex escape takes in every hex digit after it, and "b" is
  // one.
  t.Write(
      "a\xff"
      "b");
  EXPECT_EQ(t.TakeOutput(),
            "a\xff\xff"
            "b");
}

// `agreed` is what the client sends after the offers, and `mark` the exact bytes that must follow
// the prompt's ">".
struct PromptCase {
  const char* name;
  std::string agreed;
  std::string mark;
};

class TelnetPromptTest : public ::testing::TestWithParam<PromptCase> {};

// The second write shows that the mark belongs to WritePrompted: plain Write adds none, whatever
// was agreed.
TEST_P(TelnetPromptTest, MarksThePromptEnd) {
  TestTelnet t;
  opened(t, GetParam().agreed);
  t.WritePrompted("You see a ball.\n", ">");
  EXPECT_EQ(t.TakeOutput(), "You see a ball.\r\n>" + GetParam().mark);
  t.Write("no prompt\n");
  EXPECT_EQ(t.TakeOutput(), "no prompt\r\n");
}

// The mark follows from two questions: has the client shown that it speaks telnet, and is EOR on?
// Silence gives no mark and EOR on gives IAC EOR. Otherwise it is IAC GA, so even a bare DONT EOR
// brings a mark, and agreeing to suppress go-ahead does not remove it.
INSTANTIATE_TEST_SUITE_P(
    Marks, TelnetPromptTest,
    ::testing::Values(
        PromptCase{"NoTelnetNoMark", "", ""},
        PromptCase{"EorAgreed", Neg(kDo, kOptEor), Wire({kIac, kEor})},
        PromptCase{"EorRefusedGoAhead", Neg(kDont, kOptEor), Wire({kIac, kGa})},
        PromptCase{"GoAheadEvenWithSga",
                   Neg(kDont, kOptEor) + Neg(kDo, kOptSga), Wire({kIac, kGa})},
        PromptCase{"EorTurnedOffAgain", Neg(kDo, kOptEor) + Neg(kDont, kOptEor),
                   Wire({kIac, kGa})}),
    [](const auto& p) { return p.param.name; });

// SetEcho(false) claims the echo with WILL ECHO, which keeps the client from showing what is
// typed. The client's Enter is then not shown either, so SetEcho(true) sends a line end after WONT
// ECHO to move the cursor down.
TEST(TelnetOutputTest, EchoIsOffForThePasswordAndBackWithALineEnd) {
  TestTelnet t;
  // Refusing the terminal type is enough to show that the client speaks telnet, without turning an
  // option on. Without some answer SetEcho would send nothing, as in the first test.
  opened(t, Neg(kWont, kOptTtype));
  t.Write("Password: ");
  t.SetEcho(false);
  EXPECT_EQ(t.TakeOutput(),
            text::Fold("Password: ", 80) + Neg(kWill, kOptEcho));
  // DO ECHO is the reply to the server's own WILL, so answering it again would be one message too
  // many. What is typed still arrives as data unchanged.
  EXPECT_EQ(FeedAll(t, Neg(kDo, kOptEcho)).sent, "");
  EXPECT_EQ(FeedAll(t, "secret\r\n").data, "secret\r\n");
  t.SetEcho(true);
  EXPECT_EQ(t.TakeOutput(), Neg(kWont, kOptEcho) + "\r\n");
  EXPECT_EQ(FeedAll(t, Neg(kDont, kOptEcho)).sent, "");
  t.SetEcho(true);  // nothing to take back
  EXPECT_EQ(t.TakeOutput(), "");
  // The next password asks again.
  t.SetEcho(false);
  EXPECT_EQ(t.TakeOutput(), Neg(kWill, kOptEcho));
}

// tintin++ answers WILL ECHO with DO ECHO but WONT ECHO with nothing: the
// next password must still be hidden.
TEST(TelnetOutputTest, EchoOffAgainWhenTheClientNeverAcknowledgedOn) {
  TestTelnet t;
  opened(t, Neg(kWont, kOptTtype));
  // The DONT ECHO that would confirm each WONT is never fed. If the layer waited for it before
  // offering again, the second round would send no WILL ECHO and the password would show.
  for (int prompt = 0; prompt < 3; ++prompt) {
    t.SetEcho(false);
    EXPECT_EQ(t.TakeOutput(), Neg(kWill, kOptEcho)) << prompt;
    EXPECT_EQ(FeedAll(t, Neg(kDo, kOptEcho)).sent, "");
    t.SetEcho(true);
    EXPECT_EQ(t.TakeOutput(), Neg(kWont, kOptEcho) + "\r\n") << prompt;
  }
  // A late DO ECHO, after echo came back, is refused.
  EXPECT_EQ(FeedAll(t, Neg(kDo, kOptEcho)).sent, Neg(kWont, kOptEcho));
}

// After DONT ECHO the client goes on showing what is typed, its Enter included. The WONT still
// goes out, but a line end here would leave a blank line.
TEST(TelnetOutputTest, EchoRefusedByTheClientNeedsNoLineEnd) {
  TestTelnet t;
  opened(t, Neg(kWont, kOptTtype));
  t.SetEcho(false);
  EXPECT_EQ(t.TakeOutput(), Neg(kWill, kOptEcho));
  EXPECT_EQ(FeedAll(t, Neg(kDont, kOptEcho)).sent, "");
  t.SetEcho(true);
  EXPECT_EQ(t.TakeOutput(), Neg(kWont, kOptEcho));
}

// `naws` is the column count the client reports, and `width` the one the layer must then fold at.
struct WidthCase {
  const char* name;
  int naws;
  int width;
};

class TelnetWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(TelnetWidthTest, FoldsAtTheReportedWidthWithinBounds) {
  TestTelnet t;
  opened(t, Neg(kWill, kOptNaws));
  const int w = GetParam().naws;
  // Columns and rows go as two bytes each, high byte first: 1000 columns are 3 and 232, then 0 and
  // 24 for the rows.
  std::string size = Wire({w >> 8, w & 0xff, 0, 24});
  // A 255 in the body goes as IAC IAC.
  for (size_t at = size.find('\xff'); at != std::string::npos;
       at = size.find('\xff', at + 2)) {
    // The search resumes at `at + 2`, past both bytes of the pair. From `at + 1` it would find the
    // same 255 again and never end. For 65535 both width bytes are doubled.
    size.insert(at, 1, '\xff');
  }
  FeedAll(t, Sub(kOptNaws, size));
  EXPECT_EQ(t.Width(), GetParam().width);
  // Sixty times five characters make 300 columns, more than the largest width of 250, so the text
  // has to be folded in every case.
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  t.Write(words);
  EXPECT_EQ(t.TakeOutput(), text::Fold(words, GetParam().width));
}

// Reported widths are held between 40 and 250: 10 becomes 40, and 1000 becomes 250. Zero means the
// client does not know its width, so it gets the default of 80, not the lower bound.
INSTANTIATE_TEST_SUITE_P(Widths, TelnetWidthTest,
                         ::testing::Values(WidthCase{"Sixty", 60, 60},
                                           WidthCase{"Wide", 120, 120},
                                           WidthCase{"TooNarrow", 10, 40},
                                           WidthCase{"TooWide", 1000, 250},
                                           WidthCase{"Unknown", 0, 80},
                                           WidthCase{"Max", 65535, 250}),
                         [](const auto& p) { return p.param.name; });

TEST(TelnetOutputTest, NawsWithAnIacByteIsUnescaped) {
  TestTelnet t;
  opened(t, Neg(kWill, kOptNaws));
  // 255 columns: the width byte is sent as IAC IAC.
  FeedAll(t, Wire({kIac, kSb, kOptNaws, 0, kIac, kIac, 0, 24, kIac, kSe}));
  // Unescaped, the body is 0, 255, 0, 24: 255 columns, cut to the upper bound of 250.
  EXPECT_EQ(t.Width(), 250);
}

// Both bodies carry a width of 60, which is within the bounds, so a result of 80 can only mean
// that they were ignored. The first comes before WILL NAWS, and the second is three bytes long
// instead of four.
TEST(TelnetOutputTest, NawsWithoutAgreementOrOfTheWrongSizeIsIgnored) {
  TestTelnet t;
  opened(t);
  FeedAll(t, Sub(kOptNaws, Wire({0, 60, 0, 24})));
  EXPECT_EQ(t.Width(), 80);
  FeedAll(t, Neg(kWill, kOptNaws) + Sub(kOptNaws, Wire({0, 60, 0})));
  EXPECT_EQ(t.Width(), 80);
}

// The terminal type cycle and what it decides about colour.
struct TtypeCase {
  const char* name;
  // Fed one after another whether or not the server asked for them, so a list may run on past the
  // end of the cycle.
  std::vector<std::string> answers;
  int asks;  // SENDs the server made
  // `client` is the first answer in upper case. `type` is the second, which is the same name when
  // the client has only one.
  std::string client;
  std::string type;
  bool colour;
};

class TelnetTtypeTest : public ::testing::TestWithParam<TtypeCase> {};

// WILL TTYPE causes the first SEND, and each answer may cause the next. Comparing all the replies
// with `asks` copies of SEND shows both how many were made and that nothing else was sent.
TEST_P(TelnetTtypeTest, CyclesAndDecidesColour) {
  const TtypeCase& c = GetParam();
  const std::string kSend = Sub(kOptTtype, Wire({kTtypeSend}));
  TestTelnet t;
  opened(t);
  std::string sent = FeedAll(t, Neg(kWill, kOptTtype)).sent;
  for (const std::string& a : c.answers) {
    sent += FeedAll(t, Sub(kOptTtype, Wire({kTtypeIs}) + a)).sent;
  }
  std::string want;
  for (int i = 0; i < c.asks; ++i) want += kSend;
  EXPECT_EQ(sent, want);
  EXPECT_EQ(t.Term().Client(), c.client);
  EXPECT_EQ(t.Term().Type(), c.type);
  EXPECT_EQ(t.Colour(), c.colour);
  t.Write("\x1b[31mred\x1b[0m");
  // With colour off the escape sequences are taken out and the text between them stays.
  EXPECT_EQ(t.TakeOutput(), c.colour ? "\x1b[31mred\x1b[0m" : "red");
}

// The cycle ends at an MTTS answer, at a repeated name or after four asks: in NeverRepeats, A, B
// and C each bring another SEND, D does not, and E and F come unasked. MTTS is a sum of bits: 137
// (128 + 8 + 1) has the ANSI bit 1, 2 lacks it, and 65 (64 + 1) has it along with the screen
// reader bit 64, which turns colour off. Without MTTS colour is on, except for "dumb".
INSTANTIATE_TEST_SUITE_P(
    Terminals, TelnetTtypeTest,
    ::testing::Values(
        TtypeCase{"Mtts",
                  {"Mudlet", "XTERM", "MTTS 137"},
                  3,
                  "MUDLET",
                  "XTERM",
                  true},
        TtypeCase{"MttsWithoutAnsi",
                  {"MUSHCLIENT", "VT100", "MTTS 2"},
                  3,
                  "MUSHCLIENT",
                  "VT100",
                  false},
        TtypeCase{"MttsScreenReader",
                  {"TINTIN++", "XTERM", "MTTS 65"},
                  3,
                  "TINTIN++",
                  "XTERM",
                  false},
        TtypeCase{"OneTypeRepeated",
                  {"xterm-256color", "xterm-256color"},
                  2,
                  "XTERM-256COLOR",
                  "XTERM-256COLOR",
                  true},
        TtypeCase{"Dumb", {"dumb", "dumb"}, 2, "DUMB", "DUMB", false},
        TtypeCase{"TwoTypesThenRepeat", {"A", "B", "B"}, 3, "A", "B", true},
        TtypeCase{
            "NeverRepeats", {"A", "B", "C", "D", "E", "F"}, 4, "A", "B", true}),
    [](const auto& p) { return p.param.name; });

TEST(TelnetOutputTest, ThePlayersColourChoiceWins) {
  TestTelnet t;
  opened(t, Neg(kWill, kOptTtype) + Sub(kOptTtype, Wire({kTtypeIs}) + "X") +
                Sub(kOptTtype, Wire({kTtypeIs}) + "Y") +
                Sub(kOptTtype, Wire({kTtypeIs}) + "MTTS 0"));
  // MTTS 0 has no ANSI bit, so colour starts off. The player's choice must win in both directions,
  // which is why it is set on and then off.
  EXPECT_FALSE(t.Colour());
  t.SetColour(true);
  t.Write("\x1b[31mred");
  EXPECT_EQ(t.TakeOutput(), "\x1b[31mred");
  t.SetColour(false);
  t.Write("\x1b[1;31mbold red\x1b[0m\n");
  EXPECT_EQ(t.TakeOutput(), "bold red\r\n");
}

// The repeated "A" ends the cycle. The MTTS 0 after it would turn colour off if it were taken, so
// colour still being on shows that it was dropped.
TEST(TelnetOutputTest, UnaskedTerminalTypesAreIgnored) {
  TestTelnet t;
  opened(t, Neg(kWill, kOptTtype) + Sub(kOptTtype, Wire({kTtypeIs}) + "A") +
                Sub(kOptTtype, Wire({kTtypeIs}) + "A"));
  Fed got = FeedAll(t, Sub(kOptTtype, Wire({kTtypeIs}) + "MTTS 0"));
  EXPECT_EQ(got.sent, "");
  EXPECT_TRUE(t.Colour());
}

TEST(TelnetOutputTest, GmcpGoesOnlyWhereAgreedAndWanted) {
  TestTelnet t;
  opened(t);
  // WantsGmcp, asked first so that no JSON is made in vain, agrees with
  // what SendGmcp then does.
  auto send = [&t](std::string_view package, std::string_view json) {
    // WantsGmcp has to be asked before SendGmcp, as a caller would do it. Each `send` below thus
    // checks the pair for its package.
    const bool wanted = t.WantsGmcp(package);
    const bool sent = t.SendGmcp(package, json);
    EXPECT_EQ(wanted, sent) << package;
    return sent;
  };
  EXPECT_FALSE(send("Char.Vitals", R"({"hp":5})"));
  EXPECT_EQ(t.TakeOutput(), "");
  FeedAll(t, Neg(kDo, kOptGmcp));
  EXPECT_TRUE(send("Char.Vitals", R"({"hp":5})"));
  EXPECT_EQ(t.TakeOutput(), Sub(kOptGmcp, R"(Char.Vitals {"hp":5})"));
  // With no JSON the body is the package name alone, without a trailing space.
  EXPECT_TRUE(send("Core.Goodbye", ""));
  EXPECT_EQ(t.TakeOutput(), Sub(kOptGmcp, "Core.Goodbye"));

  // Once the client lists what it supports, only that (and Core) goes.
  FeedAll(t,
          Sub(kOptGmcp, R"(Core.Supports.Set ["Char 1", "Comm.Channel 1"])"));
  // A listed name covers the packages below it: "Char" lets Char.Vitals through and "Comm.Channel"
  // lets Comm.Channel.Text through, while nothing listed covers Room.Info.
  EXPECT_TRUE(send("Char.Vitals", "{}"));
  EXPECT_TRUE(send("Comm.Channel.Text", "{}"));
  EXPECT_FALSE(send("Room.Info", "{}"));
  EXPECT_TRUE(send("Core.Ping", ""));
  // Add and Remove change the list that Set made and do not replace it. Remove gives "Char"
  // without the version it was set with, so entries are matched by name.
  FeedAll(t, Sub(kOptGmcp, R"(Core.Supports.Add ["Room 1"])") +
                 Sub(kOptGmcp, R"(Core.Supports.Remove ["Char"])"));
  EXPECT_TRUE(send("Room.Info", "{}"));
  EXPECT_FALSE(send("Char.Vitals", "{}"));
}

TEST(TelnetOutputTest, GmcpFromTheClient) {
  TestTelnet t;
  opened(t, Neg(kDo, kOptGmcp));
  // Malformed and empty bodies stand between two good ones. None of them may cause a reply or leak
  // into the player's input, and they must not disturb the client name already taken from
  // Core.Hello.
  Fed got = FeedAll(
      t, Sub(kOptGmcp, R"(Core.Hello {"client":"Mudlet","version":"4.17.2"})") +
             Sub(kOptGmcp, "Char.Login {not json") +
             Sub(kOptGmcp, "Bad Package {}") + Sub(kOptGmcp, "") +
             Sub(kOptGmcp, "Core.Ping"));
  EXPECT_EQ(t.GmcpState().ClientName(), "Mudlet");
  EXPECT_EQ(t.GmcpState().ClientVersion(), "4.17.2");
  EXPECT_EQ(got.sent, "");
  EXPECT_EQ(got.data, "");

  // What of those bodies is a message: package and JSON split, the rest
  // dropped.
  Gmcp gmcp;
  auto hello = gmcp.Receive(R"(Core.Hello {"client":"Mudlet"})");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->package, "Core.Hello");
  EXPECT_EQ(hello->json, R"({"client":"Mudlet"})");
  auto ping = gmcp.Receive("Core.Ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->package, "Core.Ping");
  EXPECT_EQ(ping->json, "");
  // In turn: JSON that does not parse, a package name with a space in it, and an empty body.
  // Receive returns no message for any of them.
  for (std::string_view bad : {"Char.Login {not json", "Bad Package {}", ""}) {
    EXPECT_FALSE(gmcp.Receive(bad)) << bad;
  }
}

// One table entry as it goes on the wire: the VAR byte, the name, the VAL byte, the value.
std::string msspVar(std::string_view name, std::string_view value) {
  return Wire({kMsspVar}) + std::string(name) + Wire({kMsspVal}) +
         std::string(value);
}

TEST(TelnetOutputTest, MsspAnswersWithTheServersValues) {
  int players = 3;
  // The callback holds `players` by reference, so the count in the answer shows when it was
  // called: 4 if on the client's DO, 3 if already at the start.
  TestTelnet t(Telnet::Settings{[&players] {
    return MsspVars{{"NAME", "Tarnway"},
                    {"PLAYERS", std::to_string(players)},
                    {"UPTIME", "1766300000"},
                    {"BAD\x01"
                     "NAME",
                     "v\xff"
                     "al\x02"},
                    {"", "skipped"},
                    {"ANSI", "1"}};
  }});
  opened(t);
  players = 4;  // asked for when the client wants it, not at the start
  Fed got = FeedAll(t, Neg(kDo, kOptMssp));
  // Control bytes and 255 are taken out of names and values, as they would break the table's
  // framing: "BAD\x01NAME" becomes BADNAME. The entry with an empty name is left out. The layer
  // adds its own protocol variables after the server's, and ANSI, given by the callback, appears
  // once.
  std::string want =
      msspVar("NAME", "Tarnway") + msspVar("PLAYERS", "4") +
      msspVar("UPTIME", "1766300000") + msspVar("BADNAME", "val") +
      msspVar("ANSI", "1") + msspVar("GMCP", "1") + msspVar("MCCP", "1") +
      msspVar("UTF-8", "1") + msspVar("MSDP", "0") + msspVar("MSP", "0") +
      msspVar("MXP", "0") + msspVar("PUEBLO", "0") + msspVar("VT100", "0") +
      msspVar("XTERM 256 COLORS", "0") + msspVar("XTERM TRUE COLORS", "0");
  EXPECT_EQ(got.sent, Sub(kOptMssp, want));
}

TEST(TelnetOutputTest, CharsetAcceptedOrRejected) {
  struct Case {
    std::string answer;
    bool utf8;
  };
  for (const Case& c : {Case{Wire({kCharsetAccepted}) + "UTF-8", true},
                        Case{Wire({kCharsetAccepted}) + "utf-8", true},
                        Case{Wire({kCharsetAccepted}) + "ISO-8859-1", false},
                        Case{Wire({kCharsetRejected}), false}}) {
    TestTelnet t;
    // DO CHARSET makes the layer send its request for UTF-8, and the answers fed below are replies
    // to that. The name is compared without regard to case, and accepting another charset does not
    // count as UTF-8.
    opened(t, Neg(kDo, kOptCharset));
    FeedAll(t, Sub(kOptCharset, c.answer));
    EXPECT_EQ(t.Utf8(), c.utf8);
    // A second answer, the other way, is not taken.
    FeedAll(t, Sub(kOptCharset, c.utf8 ? Wire({kCharsetRejected})
                                       : Wire({kCharsetAccepted}) + "UTF-8"));
    EXPECT_EQ(t.Utf8(), c.utf8);
  }
}

TEST(TelnetOutputTest, TheClientsCharsetRequestIsAnswered) {
  TestTelnet t;
  // The client first rejects the server's own request, so that no request is open when it makes
  // one itself.
  opened(t, Neg(kDo, kOptCharset) + Sub(kOptCharset, Wire({kCharsetRejected})));
  Fed got = FeedAll(
      t, Sub(kOptCharset, Wire({kCharsetRequest}) + ";ISO-8859-1;utf8;CP437"));
  // The byte after REQUEST is the separator, ";" here and a space in the next request. "utf8"
  // without the hyphen is recognised, and the answer spells it UTF-8.
  EXPECT_EQ(got.sent, Sub(kOptCharset, Wire({kCharsetAccepted}) + "UTF-8"));
  got = FeedAll(t, Sub(kOptCharset, Wire({kCharsetRequest}) + " CP437 KOI8-R"));
  EXPECT_EQ(got.sent, Sub(kOptCharset, Wire({kCharsetRejected})));
}

// --- MCCP2 -----------------------------------------------------------------

const std::string kMarker = Wire({kIac, kSb, kOptMccp2, kIac, kSe});

// Splits what was sent at the start marker: what came before it, and the
// inflated rest.
struct Inflated {
  // Holds everything that was sent if there is no start marker.
  std::string before;
  std::string after;
  bool ended = false;
  // Bytes that were fed to the inflater but lie after the end of the zlib stream.
  size_t left = 0;
};

Inflated inflateAfterMarker(const std::string& sent) {
  Inflated got;
  size_t at = sent.find(kMarker);
  if (at == std::string::npos) {
    got.before = sent;
    return got;
  }
  got.before = sent.substr(0, at);
  Inflater z;
  // The marker itself is not compressed, and the zlib stream begins with the byte right after it.
  EXPECT_TRUE(
      z.Put(std::string_view(sent).substr(at + kMarker.size()), got.after));
  got.ended = z.Ended();
  got.left = z.Left();
  return got;
}

TEST(TelnetCompressTest, TheWholeStreamInflatesBackToTheExactText) {
  TestTelnet t;
  t.Start();
  std::string sent = t.TakeOutput();
  std::string plain;  // what the same session sends without compression
  // DO MCCP2 goes first, so the replies to the other three are already inside the stream. Only
  // WILL TTYPE has one, the SEND that `plain` begins with.
  sent += FeedAll(t, Neg(kDo, kOptMccp2) + Neg(kDo, kOptEor) +
                         Neg(kDo, kOptGmcp) + Neg(kWill, kOptTtype))
              .sent;
  plain += Sub(kOptTtype, Wire({kTtypeSend}));
  for (int i = 0; i < 50; ++i) {
    std::string line = "Line " + std::to_string(i) + " with \xff and words\n";
    t.WritePrompted(line, ">");
    std::string folded = text::Fold(line + ">", 80);
    // Each line has exactly one 255 byte, so doubling the first one found is enough.
    folded.replace(folded.find('\xff'), 1, "\xff\xff");
    plain += folded;
    plain += Wire({kIac, kEor});
    // Each piece is deliverable as it is made: the inflater gets it all.
    std::string piece = t.TakeOutput();
    sent += piece;
  }
  t.SetEcho(false);
  plain += Neg(kWill, kOptEcho);
  t.SendGmcp("Char.Vitals", R"({"hp":10,"maxhp":10})");
  plain += Sub(kOptGmcp, R"(Char.Vitals {"hp":10,"maxhp":10})");
  sent += t.TakeOutput();
  // Close ends the zlib stream, and the output must be taken once more after it to get those last
  // bytes.
  t.Close();
  sent += t.TakeOutput();

  Inflated got = inflateAfterMarker(sent);
  EXPECT_EQ(got.before, Offers());
  EXPECT_EQ(got.after, plain);
  EXPECT_TRUE(got.ended) << "the stream has no clean end";
  EXPECT_EQ(got.left, 0u);
  // `sent` also includes the offers and the marker, so it is shorter only if the repeated lines
  // really were compressed.
  EXPECT_LT(sent.size(), plain.size());
}

TEST(TelnetCompressTest, EachCallIsDeliverableAtOnce) {
  TestTelnet t;
  opened(t, Neg(kDo, kOptMccp2));
  // One inflater serves all the pieces, since they are parts of a single stream. Each piece must
  // give its whole text at once: if the compressor held bytes back for the next write, a player
  // would wait for text already written.
  Inflater z;
  std::string out;
  for (const std::string text :
       {"north\n", "south\n", "a longer line here\n"}) {
    t.Write(text);
    ASSERT_TRUE(z.Put(t.TakeOutput(), out));
    EXPECT_EQ(out, text::Fold(text, 80));
    out.clear();
  }
}

TEST(TelnetCompressTest, DontMccp2EndsTheStreamAndPlainTextFollows) {
  TestTelnet t;
  t.Start();
  std::string sent = t.TakeOutput();
  sent += FeedAll(t, Neg(kDo, kOptMccp2)).sent;
  t.Write("compressed\n");
  sent += t.TakeOutput();
  ASSERT_TRUE(t.Compressing());
  // The layer must put its WONT into the stream before ending it, as the client goes on inflating
  // until it meets the end.
  sent += FeedAll(t, Neg(kDont, kOptMccp2)).sent;
  EXPECT_FALSE(t.Compressing());
  t.Write("plain\n");
  sent += t.TakeOutput();

  size_t at = sent.find(kMarker);
  ASSERT_NE(at, std::string::npos);
  Inflater z;
  std::string inflated;
  // A view into `sent`, which must not change from here on.
  std::string_view rest = std::string_view(sent).substr(at + kMarker.size());
  ASSERT_TRUE(z.Put(rest, inflated));
  ASSERT_TRUE(z.Ended());
  // The WONT answering the DONT is the stream's last content.
  EXPECT_EQ(inflated, "compressed\r\n" + Neg(kWont, kOptMccp2));
  // Left counts the bytes after the stream's end, so this is the tail that the inflater did not
  // use: the text written once compression was off.
  EXPECT_EQ(rest.substr(rest.size() - z.Left()), "plain\r\n");
  EXPECT_FALSE(t.Compressing());
}

// With no stream open Close has nothing to finish, and the farewell goes out as plain text with no
// bytes after it.
TEST(TelnetCompressTest, CloseWithoutCompressionAddsNothing) {
  TestTelnet t;
  opened(t, Neg(kDont, kOptMccp2));
  t.Write("Bye bye...\n");
  t.Close();
  EXPECT_EQ(t.TakeOutput(), "Bye bye...\r\n");
}

}  // namespace
}  // namespace tarnway::comms::telnet
