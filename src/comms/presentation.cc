#include "comms/presentation.h"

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
    text = plain;
  }
  std::string folded = text::Fold(text, s.fold_width);
  if (s.crlf) {
    out += folded;
    return;
  }
  for (size_t i = 0; i < folded.size(); ++i) {
    if (folded[i] == '\r' && i + 1 < folded.size() && folded[i + 1] == '\n')
      continue;
    out += folded[i];
  }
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
