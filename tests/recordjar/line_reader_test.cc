/*
 * Checks that LineReader splits a stream into lines, line feed included, whatever the line length
 * and however the bytes arrive. TrickleBuf supplies the input in pieces of a chosen size, and
 * ReadAll collects the lines for comparison.
 */
#include "recordjar/internal/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace tarnway::recordjar::internal {
namespace {

// Gives its text at most `piece` bytes per underflow, like a pipe or socket.
class TrickleBuf : public std::streambuf {
 public:
  TrickleBuf(std::string text, size_t piece)
      : text_(std::move(text)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (pos_ >= text_.size()) return traits_type::eof();
    const size_t n = std::min(piece_, text_.size() - pos_);
    char* p = text_.data() + pos_;
    // The get area points straight into text_, so text_ must not change while the buffer is in
    // use. pos_ marks the end of what was handed out.
    setg(p, p, p + n);
    pos_ += n;
    return traits_type::to_int_type(*p);
  }

 private:
  std::string text_;
  size_t piece_;
  size_t pos_ = 0;
};

std::vector<std::string> ReadAll(std::istream& in) {
  LineReader reader(in);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(&line)) lines.emplace_back(line);
  return lines;
}

TEST(LineReader, LinesAroundTheBufferSize) {
  std::vector<std::string> want;
  std::string text;
  // Lengths lie around multiples of 4096. The line feed is extra, so 4095 makes a line of exactly
  // 4096 bytes.
  for (size_t len : {0ul, 1ul, 4094ul, 4095ul, 4096ul, 4097ul, 3ul, 9000ul,
                     8191ul, 8192ul, 0ul, 12289ul}) {
    // Changing the letter from line to line makes mixed-up content show.
    std::string line(len, static_cast<char>('a' + want.size() % 26));
    line += '\n';
    text += line;
    want.push_back(line);
  }
  text += "last without line feed";
  want.push_back("last without line feed");

  // The last size exceeds the whole text, which then arrives at once.
  for (size_t piece : {1ul, 7ul, 4096ul, 1ul << 20}) {
    SCOPED_TRACE(piece);
    TrickleBuf buf(text, piece);
    std::istream in(&buf);
    EXPECT_EQ(ReadAll(in), want);
  }
}

TEST(LineReader, EndOfInput) {
  struct Case {
    std::string input;
    std::vector<std::string> want;
  };
  // A final line feed does not start another, empty line, and a last line without one is returned
  // as it is.
  for (const Case& c :
       {Case{"", {}}, Case{"\n", {"\n"}}, Case{"a\n", {"a\n"}},
        Case{"a\nb", {"a\n", "b"}},
        Case{std::string(4096, 'x'), {std::string(4096, 'x')}}}) {
    std::istringstream in(c.input);
    EXPECT_EQ(ReadAll(in), c.want);
  }
}

}  // namespace
}  // namespace tarnway::recordjar::internal
