/*
 * Runs a WsPresentation through its encoders and its decoder and compares what they append. The
 * encoders turn game output into JSON messages, each ended by a raw newline, and Decode hands
 * incoming lines on unchanged. The out string is shared by successive calls, so the tests clear it
 * where a fresh start matters.
 */
#include "web/ws_presentation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/log_capture.h"

namespace tarnway::web {
namespace {

TEST(WsPresentationTest, EachDeliveryIsOneMessageALine) {
  WsPresentation p;
  std::string out;
  p.EncodeText("\x1b[36mThe Hall\x1b[0m\n", out);
  EXPECT_EQ(out,
            "{\"t\":\"text\",\"d\":\"\\u001b[36mThe Hall\\u001b[0m\\r\\n\"}\n");

  out.clear();
  p.EncodePrompted("You drop it.\n", "\x1b[35m>", out);
  EXPECT_EQ(out,
            "{\"t\":\"text\",\"d\":\"You drop it.\\r\\n\"}\n"
            "{\"t\":\"prompt\",\"d\":\"\\u001b[35m>\"}\n");

  out.clear();
  p.EncodeEcho(false, out);
  p.EncodeEcho(true, out);
  EXPECT_EQ(out,
            "{\"t\":\"echo\",\"d\":false}\n"
            "{\"t\":\"echo\",\"d\":true}\n");

  out.clear();
  p.EncodeGmcp("Room.Info", R"({"name":"The Hall","exits":{"e":2}})", out);
  EXPECT_EQ(out,
            "{\"t\":\"gmcp\",\"p\":\"Room.Info\",\"d\":{\"name\":\"The "
            "Hall\",\"exits\":{\"e\":2}}}\n");
}

TEST(WsPresentationTest, TextIsFoldedAsForTelnet) {
  WsPresentation p;
  std::string out;
  std::string words;
  // Twenty words of five characters make 100 columns, enough to pass the fold at 80.
  for (int i = 0; i < 20; ++i) words += "word ";
  p.EncodeText(words, out);
  // Folded at 80 columns with CR LF, inside one message.
  EXPECT_THAT(out, ::testing::HasSubstr("word\\r\\nword"));
  // Line breaks in the text are escaped as a backslash and a letter, so a raw newline can only be
  // the end of a message.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(WsPresentationTest, NothingForEmptyTextButThePrompt) {
  WsPresentation p;
  std::string out;
  p.EncodeText("", out);
  EXPECT_EQ(out, "");
  // The empty text gives no message of its own here either; the prompt is sent alone.
  p.EncodePrompted("", ">", out);
  EXPECT_EQ(out, "{\"t\":\"prompt\",\"d\":\">\"}\n");
}

TEST(WsPresentationTest, GmcpThatIsNotJsonIsDroppedAndLogged) {
  testing::LogCapture log;
  WsPresentation p;
  std::string out;
  p.EncodeGmcp("Char.Vitals", "{hp:", out);
  // Nothing at all is appended, not even the newline that ends a message.
  EXPECT_EQ(out, "");
  EXPECT_TRUE(log.Contains("GMCP Char.Vitals not sent"));
}

TEST(WsPresentationTest, InputPassesThrough) {
  WsPresentation p;
  std::string lines, reply;
  p.Decode("look\nn\n", lines, reply);
  EXPECT_EQ(lines, "look\nn\n");
  EXPECT_EQ(reply, "");
}

}  // namespace
}  // namespace tarnway::web
