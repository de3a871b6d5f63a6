// Decoders of keywords, lists and plain texts. They never fail: what does
// not fit is dropped.
#include <utf8proc.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "recordjar/decode/decode.h"
#include "recordjar/internal/forms.h"
#include "text/strings.h"

namespace tarnway::recordjar::decode {
namespace {

constexpr char kListSeparator = ':';

// Every piece of s between colons, empty ones included.
std::vector<std::string_view> splitList(std::string_view s) {
  std::vector<std::string_view> items;
  for (;;) {
    const size_t colon = s.find(kListSeparator);
    items.push_back(s.substr(0, colon));
    if (colon == std::string_view::npos) return items;
    s.remove_prefix(colon + 1);
  }
}

// The position and byte length of the first separator character in item, or
// item's length and 0 when there is none.
std::pair<size_t, size_t> indexSeparator(std::string_view item) {
  size_t i = 0;
  while (i < item.size()) {
    size_t size = 0;
    const char32_t c = text::DecodeRune(item.substr(i), &size);
    if (IsSeparator(c)) return {i, size};
    i += size;
  }
  return {item.size(), 0};
}

// The name before the first separator of item and the rest after it.
std::pair<std::string_view, std::string_view> splitPair(std::string_view item,
                                                        size_t from) {
  auto [pos, len] = indexSeparator(item.substr(from));
  pos += from;
  return {item.substr(0, pos), item.substr(pos + len)};
}

}  // namespace

bool IsSeparator(char32_t c) {
  if (c == '-' || c == '_' || text::IsSpace(c)) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
      return false;
    default:
      return true;
  }
}

std::string Keyword(std::string_view data) {
  return internal::KeywordForm(data);
}

std::vector<std::string> KeywordList(std::string_view data) {
  std::vector<std::string> items;
  for (std::string_view field : text::SplitSpace(data)) {
    items.push_back(internal::KeywordForm(field));
  }
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}

std::map<std::string, std::string> PairList(std::string_view data) {
  std::map<std::string, std::string> pairs;
  for (std::string_view item : text::SplitSpace(data)) {
    // "!" starts a negated name; it is not the separator.
    const size_t from = item.starts_with('!') ? 1 : 0;
    const auto [name_text, value_text] = splitPair(item, from);
    std::string name = internal::KeywordForm(name_text);
    if (name.empty()) continue;
    pairs.try_emplace(std::move(name), internal::KeywordForm(value_text));
  }
  return pairs;
}

std::vector<std::string> StringList(std::string_view data) {
  std::vector<std::string> items;
  for (std::string_view item : splitList(data)) {
    item = text::TrimSpace(item);
    if (!item.empty()) items.emplace_back(item);
  }
  return items;
}

std::map<std::string, std::string> KeyedStringList(std::string_view data) {
  std::map<std::string, std::string> items;
  for (std::string_view item : splitList(data)) {
    const auto [name_text, value_text] = splitPair(item, 0);
    std::string name = internal::KeywordForm(name_text);
    if (name.empty()) continue;
    items.try_emplace(std::move(name), text::TrimSpace(value_text));
  }
  return items;
}

std::string Bytes(std::string_view data) {
  return std::string(internal::TrimSpaceKeepLineFeeds(data));
}

std::string String(std::string_view data) {
  return std::string(text::TrimSpace(data));
}

}  // namespace tarnway::recordjar::decode
