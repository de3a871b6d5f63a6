#include "web/ws_frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarnway::web {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WsFramesTest, ServerFrames) {
  EXPECT_EQ(TextFrame("\x1b[36mThe Green\x1b[0m\r\n"),
            R"({"t":"text","d":"\u001b[36mThe Green\u001b[0m\r\n"})");
  EXPECT_EQ(TextFrame("say \"hi\" \\ o/"),
            R"({"t":"text","d":"say \"hi\" \\ o/"})");
  EXPECT_EQ(TextFrame("caf\xc3\xa9"), "{\"t\":\"text\",\"d\":\"caf\xc3\xa9\"}");
  // JSON has no room for bytes that are not UTF-8.
  EXPECT_EQ(TextFrame("a\xff"
                      "b"),
            "{\"t\":\"text\",\"d\":\"a\xef\xbf\xbd"
            "b\"}");
  EXPECT_EQ(PromptFrame("\x1b[35m>"), R"({"t":"prompt","d":"\u001b[35m>"})");
  EXPECT_EQ(EchoFrame(false), R"({"t":"echo","d":false})");
  EXPECT_EQ(EchoFrame(true), R"({"t":"echo","d":true})");
}

TEST(WsFramesTest, GmcpCarriesTheParsedBody) {
  EXPECT_EQ(GmcpFrame("Char.Vitals", R"({"hp": 10, "maxhp": 20})"),
            R"({"t":"gmcp","p":"Char.Vitals","d":{"hp":10,"maxhp":20}})");
  EXPECT_EQ(GmcpFrame("Core.Ping", ""), R"({"t":"gmcp","p":"Core.Ping"})");
  EXPECT_EQ(GmcpFrame("Room.Info", "{broken"), std::nullopt);
}

struct LineCase {
  const char* name;
  const char* payload;
  std::vector<std::string> lines;
};

class LinesFromFrameTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinesFromFrameTest, Lines) {
  EXPECT_EQ(LinesFromFrame(GetParam().payload), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LinesFromFrameTest,
    ::testing::Values(
        LineCase{"Line", R"({"t":"line","d":"look"})", {"look"}},
        LineCase{"EmptyLine", R"({"t":"line","d":""})", {""}},
        LineCase{
            "LineWithBreaks", R"({"t":"line","d":"n\r\ns\n"})", {"n", "s"}},
        LineCase{"Bare", "look", {"look"}},
        LineCase{"BareWithNewline", "look\n", {"look"}},
        LineCase{"BareWithCrLf", "look\r\n", {"look"}},
        LineCase{"BareEmpty", "", {""}},
        LineCase{"BareTwoLines", "n\nsay hi", {"n", "say hi"}},
        LineCase{"BlankLineKept", "\n\n", {"", ""}},
        // Only a JSON object is a message: other JSON is what was typed.
        LineCase{"JsonNumber", "42", {"42"}},
        LineCase{"JsonString", R"("look")", {R"("look")"}},
        LineCase{"BrokenJson", R"({"t":"line")", {R"({"t":"line")"}},
        LineCase{"OtherType", R"({"t":"gmcp","p":"Core.Hello"})", {}},
        LineCase{"NoType", R"({"d":"look"})", {}},
        LineCase{"DataNotString", R"({"t":"line","d":5})", {}},
        LineCase{"NoData", R"({"t":"line"})", {}}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return p.param.name; });

TEST(WsFramesTest, AppendFrameLinesEndsEachLine) {
  std::string in = "old\n";
  AppendFrameLines(R"({"t":"line","d":"n\r\ns"})", in);
  AppendFrameLines(R"({"t":"gmcp","p":"Core.Hello"})", in);
  AppendFrameLines("", in);
  EXPECT_EQ(in, "old\nn\ns\n\n");
}

}  // namespace
}  // namespace tarnway::web
