/*
 * Checks the conversion between the game's text and the JSON messages in WebSocket frames, on
 * plain strings without a socket. One direction builds the server's text, prompt, echo and gmcp
 * messages. The other takes a client's payload apart: LinesFromFrame gives the typed lines,
 * ResumeTokenOfFrame recognises a request to resume, and AppendFrameLines turns either into
 * newline-ended input in a buffer. The cases together keep one boundary: typed text can never
 * produce the marked line that a resume message does.
 */
#include "web/ws_frames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "has/resume_line.h"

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

// The body is parsed and written again, so its spaces vanish. An empty body leaves out "d"
// altogether, and one that does not parse gives no frame, since pasting it in would break the
// whole message.
TEST(WsFramesTest, GmcpCarriesTheParsedBody) {
  EXPECT_EQ(GmcpFrame("Char.Vitals", R"({"hp": 10, "maxhp": 20})"),
            R"({"t":"gmcp","p":"Char.Vitals","d":{"hp":10,"maxhp":20}})");
  EXPECT_EQ(GmcpFrame("Core.Ping", ""), R"({"t":"gmcp","p":"Core.Ping"})");
  EXPECT_EQ(GmcpFrame("Room.Info", "{broken"), std::nullopt);
}

// An empty list of lines means the frame types nothing, whereas a list holding one empty string
// means the user pressed Enter on an empty line. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct LineCase {
  const char* name;
  const char* payload;
  std::vector<std::string> lines;
};

class LinesFromFrameTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinesFromFrameTest, Lines) {
  EXPECT_EQ(LinesFromFrame(GetParam().payload), GetParam().lines);
}

// A break ends a line and does not open another: "n\r\ns\n" gives n and s without an empty third,
// and "\n\n" gives two empty lines. A last line without a break still counts, and an empty payload
// is one empty line. The bytes \xef\xb7\x90 are removed wherever these cases start a line with
// them, even twice in a row.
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
        LineCase{"NoData", R"({"t":"line"})", {}},
        // Typed text never passes for the resume line.
        LineCase{"ResumeMarkTyped",
                 "{\"t\":\"line\",\"d\":\"\xef\xb7\x90\xef\xb7\x90tok\"}",
                 {"tok"}},
        LineCase{
            "ResumeMarkBare", "\xef\xb7\x90tok\n\xef\xb7\x90", {"tok", ""}},
        LineCase{"ResumeMessage",
                 R"({"t":"gmcp","p":"Core.Resume","d":{"token":"abc"}})",
                 {}}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return p.param.name; });

// Lines are added after what the buffer already holds: the first frame adds "n\ns\n", the gmcp
// message nothing, and the empty frame a lone "\n".
TEST(WsFramesTest, AppendFrameLinesEndsEachLine) {
  std::string in = "old\n";
  AppendFrameLines(R"({"t":"line","d":"n\r\ns"})", in);
  AppendFrameLines(R"({"t":"gmcp","p":"Core.Hello"})", in);
  AppendFrameLines("", in);
  EXPECT_EQ(in, "old\nn\ns\n\n");
}

// The token has three outcomes: nullopt when the frame is no resume message, an empty string when
// it is one without a usable token, and otherwise the token itself.
struct ResumeCase {
  const char* name;
  const char* payload;
  std::optional<std::string> token;
};

class ResumeTokenOfFrameTest : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(ResumeTokenOfFrameTest, Token) {
  EXPECT_EQ(ResumeTokenOfFrame(GetParam().payload), GetParam().token);
}

// The package name matches in any case, but the token is strict: a space, the mark or too great a
// length (65 characters here) empties it. Text that merely mentions Core.Resume, bare or inside a
// line message, is not a resume request.
INSTANTIATE_TEST_SUITE_P(
    Frames, ResumeTokenOfFrameTest,
    ::testing::Values(
        ResumeCase{"Token",
                   R"({"t":"gmcp","p":"Core.Resume","d":{"token":"a-b_C9"}})",
                   "a-b_C9"},
        ResumeCase{"PackageInAnyCase",
                   R"({"t":"gmcp","p":"core.resume","d":{"token":"x"}})", "x"},
        // A resume message that carries no usable token is still one: the
        // front end tells the user it failed.
        ResumeCase{"NoBody", R"({"t":"gmcp","p":"Core.Resume"})", ""},
        ResumeCase{"TokenNotString",
                   R"({"t":"gmcp","p":"Core.Resume","d":{"token":7}})", ""},
        ResumeCase{"BodyNotObject",
                   R"({"t":"gmcp","p":"Core.Resume","d":"tok"})", ""},
        ResumeCase{"TokenWithSpace",
                   R"({"t":"gmcp","p":"Core.Resume","d":{"token":"a b"}})", ""},
        ResumeCase{"TokenWithMark",
                   "{\"t\":\"gmcp\",\"p\":\"Core.Resume\",\"d\":{\"token\":"
                   "\"\xef\xb7\x90\"}}",
                   ""},
        ResumeCase{
            "TokenTooLong",
            R"({"t":"gmcp","p":"Core.Resume","d":{"token":")"
            "0123456789012345678901234567890123456789012345678901234567890"
            "1234\"}}",
            ""},
        ResumeCase{"OtherPackage",
                   R"({"t":"gmcp","p":"Core.Hello","d":{"token":"x"}})",
                   std::nullopt},
        ResumeCase{"Line", R"({"t":"line","d":"Core.Resume"})", std::nullopt},
        ResumeCase{"Bare", "Core.Resume", std::nullopt}),
    [](const ::testing::TestParamInfo<ResumeCase>& p) { return p.param.name; });

// The third argument says whether a resume may still come, and leaving it out allows one. With
// false, the same message is reported as kLateResume and adds nothing to the buffer, while
// ordinary lines are taken as before.
TEST(WsFramesTest, AResumeMessageIsTheResumeLineOnlyBeforeAnythingTyped) {
  const std::string resume =
      R"({"t":"gmcp","p":"Core.Resume","d":{"token":"tok"}})";
  std::string in;
  EXPECT_EQ(AppendFrameLines(resume, in), FrameInput::kResume);
  // The mark in front tells this line from a typed "tok"; typed marks are stripped, so the two
  // cannot be confused.
  EXPECT_EQ(in, std::string(has::kResumeMark) + "tok\n");
  in.clear();
  EXPECT_EQ(AppendFrameLines(resume, in, false), FrameInput::kLateResume);
  EXPECT_EQ(in, "");
  EXPECT_EQ(AppendFrameLines("look", in, false), FrameInput::kLines);
  EXPECT_EQ(in, "look\n");
}

}  // namespace
}  // namespace tarnway::web
