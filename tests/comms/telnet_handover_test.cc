// The telnet layer across a reboot: Suspend ends the MCCP2 stream cleanly,
// Save and the restoring constructor carry what the client said (nothing is
// asked or offered again), and a new MCCP2 stream starts after it.
#include <gtest/gtest.h>

#include "telnet_wire.h"

namespace tarnway::comms::telnet {
namespace {

// A session that agreed to everything: NAWS 100 wide, a full TTYPE list,
// GMCP with a Core.Supports list, EOR, UTF-8, and MCCP2 on.
TestTelnet& agreed(TestTelnet& t) {
  t.Start();
  t.TakeOutput();
  std::string data;
  t.Feed(Neg(kDo, kOptEor) + Neg(kDo, kOptGmcp) + Neg(kDo, kOptCharset) +
             Neg(kWill, kOptNaws) + Sub(kOptNaws, Wire({0, 100, 0, 24})) +
             Neg(kWill, kOptTtype) +
             Sub(kOptTtype, Wire({kTtypeIs}) + "MUDLET"),
         data);
  t.Feed(Sub(kOptTtype, Wire({kTtypeIs}) + "XTERM") +
             Sub(kOptTtype, Wire({kTtypeIs}) + "MTTS 137") +
             Sub(kOptCharset, Wire({kCharsetAccepted}) + "UTF-8") +
             Sub(kOptGmcp, R"(Core.Supports.Set ["Room 1"])"),
         data);
  t.Feed(Neg(kDo, kOptMccp2), data);
  t.TakeOutput();
  return t;
}

TEST(TelnetHandoverTest, SuspendEndsTheStreamCleanly) {
  TestTelnet t;
  agreed(t);
  ASSERT_TRUE(t.Compressing());
  Chunks out;
  t.Suspend(out);
  std::string sent;
  for (const std::string& c : out) sent += c;
  Inflater z;
  std::string inflated;
  ASSERT_TRUE(z.Put(sent, inflated));
  EXPECT_TRUE(z.Ended()) << "the stream has no clean end";
  EXPECT_EQ(z.Left(), 0u);
  EXPECT_FALSE(t.Compressing());
  EXPECT_TRUE(t.Save().mccp2);
}

TEST(TelnetHandoverTest, TheRestoredLayerKnowsTheClientAndAsksNothing) {
  TestTelnet old;
  agreed(old);
  Chunks ignored;
  old.Suspend(ignored);
  TestTelnet t({}, old.Save());
  EXPECT_EQ(t.Width(), 100);
  EXPECT_TRUE(t.PromptMarkEor());
  EXPECT_TRUE(t.GmcpOn());
  EXPECT_TRUE(t.WantsGmcp("Room.Info"));
  EXPECT_FALSE(t.WantsGmcp("Char.Vitals"));
  EXPECT_TRUE(t.Utf8());
  EXPECT_EQ(t.ClientName(), "MUDLET");
  EXPECT_EQ(t.Term().Mtts(), 137u);
  // No offers: a new stream, and everything after it compressed.
  t.Start();
  EXPECT_EQ(t.TakeOutput(), Sub(kOptMccp2, ""));
  EXPECT_TRUE(t.Compressing());
  t.Write(std::string(90, 'a') + " b\n");
  Inflater z;
  std::string text;
  ASSERT_TRUE(z.Put(t.TakeOutput(), text));
  EXPECT_EQ(text, std::string(90, 'a') + " b\r\n");  // 100 wide
  // Options already on are not negotiated again.
  EXPECT_EQ(FeedAll(t, Neg(kDo, kOptGmcp) + Neg(kWill, kOptNaws)).sent, "");
}

TEST(TelnetHandoverTest, UnsuspendStartsANewStreamInTheSameProcess) {
  TestTelnet t;
  agreed(t);
  Chunks out;
  t.Suspend(out);
  Chunks again;
  t.Unsuspend(again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], Sub(kOptMccp2, ""));
  EXPECT_TRUE(t.Compressing());
  // Without a stream suspended, nothing.
  Chunks none;
  t.Unsuspend(none);
  EXPECT_TRUE(none.empty());
}

TEST(TelnetHandoverTest, APasswordPromptsEchoIsTurnedBackOn) {
  TestTelnet old;
  agreed(old);
  old.SetEcho(false);
  std::string data;
  old.Feed(Neg(kDo, kOptEcho), data);
  const Telnet::State saved = old.Save();
  TestTelnet t({}, saved);
  t.Start();
  EXPECT_EQ(t.TakeOutput(), Neg(kWont, kOptEcho) + "\r\n");
}

}  // namespace
}  // namespace tarnway::comms::telnet
