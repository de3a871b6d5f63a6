/*
 * Checks the exact JSON strings WsPresentation produces for a browser client: each output chunk is
 * one object whose "t" says whether it is text, a prompt, an echo switch or GMCP. Most tests
 * compare whole strings, so key order and escaping count as part of the format. The encoders add
 * to the list they are given, so a test that goes on using the same list clears it between steps.
 * Decode goes the other way and appends raw input to a string.
 */
#include "web/ws_presentation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/log_capture.h"

namespace tarnway::web {
namespace {

using ::testing::ElementsAre;

TEST(WsPresentationTest, EachDeliveryIsOneMessageAChunk) {
  WsPresentation p;
  comms::Chunks out;
  p.EncodeText("\x1b[36mThe Hall\x1b[0m\n", out);
  EXPECT_THAT(out, ElementsAre("{\"t\":\"text\",\"d\":\"\\u001b[36mThe "
                               "Hall\\u001b[0m\\r\\n\"}"));

  out.clear();
  p.EncodePrompted("You drop it.\n", "\x1b[35m>", out);
  EXPECT_THAT(out, ElementsAre("{\"t\":\"text\",\"d\":\"You drop it.\\r\\n\"}",
                               "{\"t\":\"prompt\",\"d\":\"\\u001b[35m>\"}"));

  out.clear();
  // Two calls without a clear between them also show that a second message is added after the
  // first instead of replacing it.
  p.EncodeEcho(false, out);
  p.EncodeEcho(true, out);
  EXPECT_THAT(out, ElementsAre("{\"t\":\"echo\",\"d\":false}",
                               "{\"t\":\"echo\",\"d\":true}"));

  out.clear();
  p.EncodeGmcp("Room.Info", R"({"name":"The Hall","exits":{"e":2}})", out);
  EXPECT_THAT(out, ElementsAre("{\"t\":\"gmcp\",\"p\":\"Room.Info\",\"d\":{"
                               "\"name\":\"The Hall\",\"exits\":{\"e\":2}}}"));
}

TEST(WsPresentationTest, TextIsLeftForTheBrowserToWrap) {
  WsPresentation p;
  comms::Chunks out;
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  p.EncodeText(words + "\nend\u2420\u2420art", out);
  // One line of 200 characters, its own line feed made CR LF, hard spaces
  // shown as spaces: nothing broken at 80 columns, inside one message.
  ASSERT_EQ(out.size(), 1u);
  // The space after the fortieth word must survive in front of the CR LF, since words ends with
  // it.
  EXPECT_THAT(out[0], ::testing::HasSubstr(words + "\\r\\nend  art"));
}

TEST(WsPresentationTest, NothingForEmptyTextButThePrompt) {
  WsPresentation p;
  comms::Chunks out;
  p.EncodeText("", out);
  EXPECT_THAT(out, ::testing::IsEmpty());
  p.EncodePrompted("", ">", out);
  EXPECT_THAT(out, ElementsAre("{\"t\":\"prompt\",\"d\":\">\"}"));
}

TEST(WsPresentationTest, GmcpThatIsNotJsonIsDroppedAndLogged) {
  testing::LogCapture log;
  WsPresentation p;
  comms::Chunks out;
  // The payload goes into "d" unquoted, so a broken one like this would make the whole message
  // unreadable as JSON.
  p.EncodeGmcp("Char.Vitals", "{hp:", out);
  EXPECT_THAT(out, ::testing::IsEmpty());
  EXPECT_TRUE(log.Contains("GMCP Char.Vitals not sent"));
}

TEST(WsPresentationTest, InputPassesThrough) {
  WsPresentation p;
  std::string lines;
  comms::Chunks reply;
  p.Decode("look\nn\n", lines, reply);
  EXPECT_EQ(lines, "look\nn\n");
  EXPECT_THAT(reply, ::testing::IsEmpty());
}

}  // namespace
}  // namespace tarnway::web
