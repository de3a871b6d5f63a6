#include "text/fold.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/internal/fold_characterwise.h"
#include "text/strings.h"

namespace tarnway::text {
namespace {

constexpr char32_t kEsc = 0x1B;
constexpr std::string_view kCRLF = "\r\n";
constexpr std::string_view kHardSpace = "\u2420";  // E2 90 A0

bool isCombiningMark(char32_t c) {
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

// The bytes of one character as they go into a buffer: a hard space becomes
// a plain space at once (unless it is kept), which saves a second pass over
// the page.
std::string_view outputBytes(std::string_view bytes, bool keep_hard_spaces) {
  return bytes == kHardSpace && !keep_hard_spaces ? std::string_view(" ")
                                                  : bytes;
}

// The length of s without the white space at its end that is not a line feed.
size_t trimRightSpaceKeepLF(std::string_view s) {
  while (!s.empty()) {
    size_t size = 0;
    char32_t c = DecodeLastRune(s, &size);
    if (c == '\n' || !IsSpace(c)) break;
    s.remove_suffix(size);
  }
  return s.size();
}

// The unwrapped form: trailing white space (not line feeds) removed, hard
// spaces made plain (unless kept) and line feeds made CR LF. Most texts
// shorter than a line (what others see, prompts) come this way: runs between
// the bytes that change are copied whole.
std::string noFold(std::string_view in, bool keep_hard_spaces,
                   bool whole_runs) {
  in = in.substr(0, trimRightSpaceKeepLF(in));
  std::string out;
  out.reserve(in.size() + in.size() / 16);
  while (!in.empty()) {
    if (whole_runs) {
      // Up to the next line feed or first byte of a hard space.
      size_t run = 0;
      while (run < in.size() && in[run] != '\n' &&
             (keep_hard_spaces || in[run] != kHardSpace[0])) {
        ++run;
      }
      out.append(in.substr(0, run));
      in.remove_prefix(run);
      if (in.empty()) break;
    }
    if (in[0] == '\n') {
      out.append(kCRLF);
      in.remove_prefix(1);
    } else if (!keep_hard_spaces && in.starts_with(kHardSpace)) {
      out.push_back(' ');
      in.remove_prefix(kHardSpace.size());
    } else {
      out.push_back(in[0]);
      in.remove_prefix(1);
    }
  }
  return out;
}

// One wrapping pass. Words and lines are moved between three buffers whose
// storage is reused, so a pass allocates only when a buffer must grow.
class Folder {
 public:
  Folder(size_t width, size_t in_size, bool keep_hard_spaces, bool whole_lines)
      : width_(width),
        keep_hard_spaces_(keep_hard_spaces),
        whole_lines_(whole_lines) {
    page_.reserve(in_size + in_size / 16 + 8);
  }

  void Feed(std::string_view in) {
    FeedPart(in);
    Finish();
  }

  // Feed in two or more parts: FeedPart for each, then Finish.
  void FeedPart(std::string_view in) {
    while (!in.empty()) {
      if (size_t taken = plainLines(in); taken > 0) {
        in.remove_prefix(taken);
        continue;
      }
      if (size_t run = plainRun(in); run > 0) {
        // Most text is runs of plain ASCII word characters: take each run
        // whole instead of one character at a time.
        word_.append(in.substr(0, run));
        word_len_ += run;
        line_start_ = false;
        in.remove_prefix(run);
        continue;
      }
      size_t size = 0;
      char32_t c = DecodeRune(in, &size);
      character(c, in.substr(0, size));
      in.remove_prefix(size);
    }
  }

  void Finish() {
    // The closing line feed ends the last word even inside an unfinished
    // escape sequence, so no text is lost.
    control_ = -1;
    character('\n', "\n");
  }

  std::string Take() { return std::move(page_); }

  // Whether lines fed now, each one a plainLines takes whole, would go to
  // the page each as "\r\n" and the line and leave the state as it is:
  // at the start of a line after text, nothing pending.
  bool TakesLinesWhole() const {
    return whole_lines_ && control_ < 0 && line_start_ && word_.empty() &&
           line_.empty() && page_len_ > 0;
  }
  size_t PageSize() const { return page_.size(); }

 private:
  // Lines that need no wrapping go to the page whole, each with the line
  // end before it that the character by character path would give: from
  // the start of a line, each line of printable ASCII words with single
  // spaces between them, no longer than the width and ended by a line feed
  // of the input. Lists (WHO's names) are mostly such lines. Returns the
  // bytes taken, line feeds included; 0 when the first line is not such a
  // one.
  size_t plainLines(std::string_view in) {
    if (!whole_lines_ || control_ >= 0 || !line_start_ || !word_.empty() ||
        !line_.empty()) {
      return 0;
    }
    size_t taken = 0;
    for (size_t n; (n = plainLineLength(in.substr(taken))) > 0;) {
      if (page_len_ > 0) {
        page_.append(kCRLF);
        ++page_len_;
      }
      page_.append(in.data() + taken, n);
      page_len_ += n;
      taken += n + 1;
    }
    return taken;
  }

  // The length of the line at the front of in when it is such a line (see
  // plainLines), else 0.
  size_t plainLineLength(std::string_view in) const {
    const size_t limit = std::min(in.size(), width_ + 1);
    const char* p = in.data();
    size_t i = 0;
    // Eight bytes at a time while they are all word characters.
    while (i + 8 <= limit && allInk(p + i)) i += 8;
    for (; i < limit; ++i) {
      const auto b = static_cast<unsigned char>(p[i]);
      if (b > ' ' && b < 0x7F) continue;
      if (b == '\n') break;
      // A space neither first nor doubled (nor, below, last) stays as it is.
      if (b != ' ' || i == 0 || p[i - 1] == ' ') return 0;
    }
    // Empty, longer than the width, not ended by a line feed, or ending in
    // a space.
    if (i == 0 || i == limit || i > width_ || p[i - 1] == ' ') return 0;
    return i;
  }

  // Whether the eight bytes at p are all printable ASCII but the space
  // (0x21 to 0x7E), tested together.
  static bool allInk(const char* p) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighs = 0x8080808080808080;
    uint64_t x;
    std::memcpy(&x, p, sizeof(x));
    // A byte below 0x21 borrows into its high bit; one above 0x7E has it
    // set after adding 1 (no carry reaches the next byte unless this byte
    // already had its high bit, which the "| x" catches).
    const uint64_t below = (x - kOnes * 0x21) & ~x & kHighs;
    const uint64_t above = ((x + kOnes) | x) & kHighs;
    return (below | above) == 0;
  }

  // The length of the run at the front of in of ASCII characters that are
  // counted word characters: not space, line feed, escape or above 126. None
  // while an escape sequence is open.
  size_t plainRun(std::string_view in) const {
    if (control_ >= 0) return 0;
    size_t i = 0;
    while (i < in.size()) {
      auto b = static_cast<unsigned char>(in[i]);
      if (b == ' ' || b == '\n' || b == 0x1B || b > 126) break;
      ++i;
    }
    return i;
  }

  void character(char32_t c, std::string_view bytes) {
    if (c == kEsc) control_ = 0;
    if (control_ >= 0) {
      word_.append(bytes);
      ++control_;
      if (control_ > 2 && c >= 64 && c <= 126) control_ = -1;
      return;
    }
    if (c > 126 && isCombiningMark(c)) {
      word_.append(bytes);
      word_has_mark_ = true;
      return;
    }
    if ((c != ' ' && c != '\n') || (c == ' ' && line_start_)) {
      word_.append(outputBytes(bytes, keep_hard_spaces_));
      ++word_len_;
      line_start_ = line_start_ && c == ' ';
      return;
    }
    endWord(c);
  }

  void endWord(char32_t c) {
    if (word_len_ + line_len_ + 1 > width_) {
      if (page_len_ > 0 && lineHasWords()) newLine();
      moveLine();
    }
    // A word of combining marks alone has no width but is still a word:
    // without its space the marks would join the word before.
    if ((word_len_ > 0 || word_has_mark_) && lineHasWords()) {
      line_.push_back(' ');
      ++line_len_;
    }
    line_.append(word_);
    word_.clear();
    // A line that so far holds only such a word still needs the space
    // before the next one.
    line_has_mark_ = line_has_mark_ || (word_has_mark_ && word_len_ == 0);
    word_has_mark_ = false;
    line_len_ += word_len_;
    word_len_ = 0;
    if (c == ' ') return;
    if (page_len_ > 0 || line_len_ > 0) {
      if (line_start_ || (page_len_ > 0 && lineHasWords())) newLine();
      moveLine();
      line_start_ = true;
    } else {
      // A blank line at the very start, or one holding only characters of
      // no width (a colour sequence): those stay, before the line end.
      moveLine();
      page_.append(kCRLF);
    }
  }

  // A line of combining marks alone has no width but still words: the
  // line end before it must be kept, or the marks join the line before.
  bool lineHasWords() const { return line_len_ > 0 || line_has_mark_; }

  void newLine() {
    page_.append(kCRLF);
    ++page_len_;
  }

  void moveLine() {
    line_has_mark_ = false;
    page_.append(line_);
    page_len_ += line_len_;
    line_.clear();
    line_len_ = 0;
  }

  const size_t width_;
  const bool keep_hard_spaces_;
  const bool whole_lines_;
  std::string word_, line_, page_;
  size_t word_len_ = 0, line_len_ = 0, page_len_ = 0;
  int control_ = -1;  // Characters of the escape sequence so far; -1: none.
  bool line_start_ = true;
  bool word_has_mark_ = false;  // The word holds a combining mark.
  bool line_has_mark_ = false;  // The line holds a word of marks alone.
};

// True when text, after any colour sequences (ESC "[" digits and ";" "m"),
// begins with white space. The text is what follows a line feed of the
// input, and the input always ends in a line end: colour sequences that run
// to the end of the text are followed by that line end, which is white space.
bool startsWithSpace(std::string_view text) {
  while (text.size() >= 2 && text[0] == '\x1b' && text[1] == '[') {
    size_t i = 2;
    while (i < text.size() &&
           ((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) {
      ++i;
    }
    if (i == text.size() || text[i] != 'm') break;
    text.remove_prefix(i + 1);
  }
  if (text.empty()) return true;
  size_t size = 0;
  char32_t c = DecodeRune(text, &size);
  return size > 0 && IsSpace(c);
}

}  // namespace

namespace {

std::string fold(std::string_view in, int width, bool keep_hard_spaces,
                 bool shortcuts = true) {
  if (width <= 0 || in.size() <= static_cast<size_t>(width)) {
    return noFold(in, keep_hard_spaces, shortcuts);
  }
  Folder folder(static_cast<size_t>(width), in.size(), keep_hard_spaces,
                shortcuts);
  folder.Feed(in);
  return folder.Take();
}

}  // namespace

std::string Fold(std::string_view in, int width) {
  return fold(in, width, false);
}

bool FoldAroundLines(std::string_view before, std::string_view after,
                     size_t total, int width, std::string& out,
                     size_t& lines_at) {
  if (width <= 0 || total <= static_cast<size_t>(width)) return false;
  if (!before.ends_with('\n')) return false;
  Folder folder(static_cast<size_t>(width), before.size() + after.size(), false,
                true);
  folder.FeedPart(before);
  if (!folder.TakesLinesWhole()) return false;
  const size_t at = folder.PageSize();
  folder.FeedPart(after);
  folder.Finish();
  out = folder.Take();
  lines_at = at;
  return true;
}

std::string FoldKeepingHardSpaces(std::string_view in, int width) {
  return fold(in, width, true);
}

namespace internal {

std::string FoldCharacterwise(std::string_view in, int width) {
  return fold(in, width, false, false);
}

}  // namespace internal

std::string Unfold(std::string_view in) {
  std::string out = "\n";  // Sentinel: the text starts after a line end.
  out.reserve(in.size() + 2);
  while (true) {
    size_t lf = in.find('\n');
    out.append(in.substr(0, lf));
    std::string_view rest =
        lf == std::string_view::npos ? std::string_view() : in.substr(lf + 1);
    out.resize(trimRightSpaceKeepLF(out));
    // After the input's last line feed comes the appended one, which is
    // white space: a final line end is kept.
    bool next_is_space =
        lf != std::string_view::npos && (rest.empty() || startsWithSpace(rest));
    bool join = out.back() != '\n' && !next_is_space;
    out.push_back(join ? ' ' : '\n');
    if (lf == std::string_view::npos) break;
    in = rest;
  }
  // Drop the sentinel and the line feed (or space) of the appended line end.
  return out.substr(1, out.size() - 2);
}

}  // namespace tarnway::text
