#include "recordjar/internal/forms.h"

#include <limits>
#include <string>
#include <utility>

#include "text/strings.h"

namespace tarnway::recordjar::internal {
namespace {

bool isTrimmed(char32_t c) { return c != '\n' && text::IsSpace(c); }

}  // namespace

namespace {

std::string withoutSpace(std::string_view s) {
  std::string kept;
  kept.reserve(s.size());
  while (!s.empty()) {
    size_t size = 0;
    const char32_t c = text::DecodeRune(s, &size);
    // Copy the original bytes, so an invalid byte stays itself rather than
    // becoming U+FFFD.
    if (!text::IsSpace(c)) kept.append(s.substr(0, size));
    s.remove_prefix(size);
  }
  return kept;
}

}  // namespace

std::string KeywordForm(std::string_view s) {
  // Invalid bytes on either side of removed white space can meet and make
  // a white space character (C2 and A0 around a blank make U+00A0), so go
  // again until nothing is removed.
  std::string form = withoutSpace(s);
  size_t before = s.size();
  while (form.size() != before) {
    before = form.size();
    form = withoutSpace(form);
  }
  return text::ToUpper(form);
}

std::string_view TrimSpaceKeepLineFeeds(std::string_view s) {
  size_t size = 0;
  while (!s.empty() && isTrimmed(text::DecodeRune(s, &size))) {
    s.remove_prefix(size);
  }
  while (!s.empty() && isTrimmed(text::DecodeLastRune(s, &size))) {
    s.remove_suffix(size);
  }
  return s;
}

int64_t RoundToSecond(int64_t d) {
  constexpr int64_t kSecond = 1'000'000'000;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t r = d % kSecond;
  if (d < 0) {
    r = -r;
    if (r + r < kSecond) return d + r;
    return d >= kMin + kSecond - r ? d - kSecond + r : kMin;
  }
  if (r + r < kSecond) return d - r;
  return d <= kMax - (kSecond - r) ? d + kSecond - r : kMax;
}

}  // namespace tarnway::recordjar::internal
