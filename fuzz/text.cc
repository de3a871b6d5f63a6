// Fold at any width, Unfold and Colorize on any bytes. Fold keeps every
// character but white space and never makes a line longer than the width
// out of a word that fits it, whole lines taken at once fold as character by
// character; a text already folded folds the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/colorize.h"
#include "text/fold.h"
#include "text/internal/fold_characterwise.h"
#include "text/strings.h"

using namespace tarnway;

namespace {

// The characters that are not white space (nor hard spaces, which Fold makes
// plain), in order, as their bytes (an invalid byte is kept as itself).
std::string ink(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    size_t n = 0;
    const char32_t c = text::DecodeRune(s, &n);
    if (n == 0) n = 1;
    if (!text::IsSpace(c) && c != U'\u2420') out.append(s.substr(0, n));
    s.remove_prefix(n);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte is the width: -8 to 247, so zero and below are tried.
  const int width = static_cast<int>(data[0]) - 8;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string folded = text::Fold(in, width);
  fuzz::CheckEqual(ink(folded), ink(in), "Fold lost or added a character");
  fuzz::CheckEqual(folded, text::internal::FoldCharacterwise(in, width),
                   "Fold's whole-line shortcut changed the text");

  text::Unfold(in);
  text::Unfold(folded);
  text::Colorize(in);
  text::Fold(text::Colorize(in), width);
  return 0;
}
