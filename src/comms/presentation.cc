/*
 * Turns text into the bytes a connection is sent: colour sequences go first if unwanted, then the
 * text is folded, then its line ends are set. Text and prompt are joined before this, so they fold
 * as one. Results are appended to the last chunk of the list. Shared runs of lines are not copied
 * if the text around them can be folded alone; otherwise everything is composed into one text and
 * takes the ordinary path.
 */
#include "comms/presentation.h"

#include "has/writer.h"
#include "text/fold.h"

namespace tarnway::comms {
namespace {

// Drops ESC [ ... final-byte sequences (colour and other CSI sequences).
std::string withoutEscapes(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\x1b' && i + 1 < in.size() && in[i + 1] == '[') {
      size_t j = i + 2;
      // For ESC [31mHi the scan stops at m, so output resumes at H. A sequence with no final byte
      // swallows the rest of the text.
      while (j < in.size() && !(static_cast<unsigned char>(in[j]) >= 0x40 &&
                                static_cast<unsigned char>(in[j]) <= 0x7e)) {
        ++j;
      }
      i = j;  // the final byte goes too
      continue;
    }
    out += in[i];
  }
  return out;
}

// Appends folded text with its line ends as crlf wants them.
void appendLineEnds(std::string_view folded, bool crlf, std::string& out) {
  if (crlf) {
    out += folded;
    return;
  }
  for (size_t i = 0; i < folded.size(); ++i) {
    // A carriage return goes only when a line feed follows it; a lone one is kept.
    if (folded[i] == '\r' && i + 1 < folded.size() && folded[i + 1] == '\n')
      continue;
    out += folded[i];
  }
}

}  // namespace

std::string& LastChunk(Chunks& out) {
  if (out.empty()) out.emplace_back();
  return out.back();
}

void LayOut(std::string_view text, const TextSettings& s, std::string& out) {
  if (text.empty()) return;
  std::string plain;
  if (!s.colour) {
    plain = withoutEscapes(text);
    // From here text points into plain, which must therefore outlive the fold below.
    text = plain;
  }
  appendLineEnds(text::Fold(text, s.fold_width), s.crlf, out);
}

bool FoldAroundRuns(std::string_view before,
                    std::span<const has::LinesRun> runs, std::string_view after,
                    int width, std::string& folded, size_t& at) {
  // This also keeps a negative width from becoming a huge size_t in the cast below.
  if (width <= 0) return false;
  size_t total = before.size() + after.size();
  for (const has::LinesRun& run : runs) {
    if (!run.lines->Plain(static_cast<size_t>(width))) return false;
    total += run.lines->Lines(run.first, run.count).size();
  }
  return text::FoldAroundLines(before, after, total, width, folded, at);
}

std::optional<LinesSplice> Presentation::EncodeAroundLines(
    std::string_view before, std::span<const has::LinesRun> runs,
    std::string_view after, std::string_view prompt, Chunks& out) {
  EncodePrompted(has::ComposeAroundLines(before, runs, after), prompt, out);
  return std::nullopt;
}

std::optional<LinesSplice> PlainPresentation::EncodeAroundLines(
    std::string_view before, std::span<const has::LinesRun> runs,
    std::string_view after, std::string_view prompt, Chunks& out) {
  std::string head(before), rest(after);
  rest.append(prompt);
  if (!settings_.colour) {
    head = withoutEscapes(head);
    rest = withoutEscapes(rest);
  }
  std::string folded;
  size_t at = 0;
  if (!FoldAroundRuns(head, runs, rest, settings_.fold_width, folded, at)) {
    // Nothing has been written to out yet, and the unstripped originals are passed because
    // EncodePrompted strips colour itself.
    return Presentation::EncodeAroundLines(before, runs, after, prompt, out);
  }
  const std::string_view page = folded;
  appendLineEnds(page.substr(0, at), settings_.crlf, LastChunk(out));
  // The tail gets its own chunk, even when empty, so the returned index marks where the runs
  // belong: with out empty at first, the head is chunk 0 and the index is 1.
  out.emplace_back();
  appendLineEnds(page.substr(at), settings_.crlf, out.back());
  return LinesSplice{out.size() - 1, settings_.crlf};
}

void PlainPresentation::Decode(std::string_view raw, std::string& lines,
                               Chunks&) {
  lines.append(raw);
}

void PlainPresentation::EncodeText(std::string_view text, Chunks& out) {
  LayOut(text, settings_, LastChunk(out));
}

void PlainPresentation::EncodePrompted(std::string_view text,
                                       std::string_view prompt, Chunks& out) {
  std::string both;
  both.reserve(text.size() + prompt.size());
  both.append(text);
  both.append(prompt);
  LayOut(both, settings_, LastChunk(out));
}

}  // namespace tarnway::comms
