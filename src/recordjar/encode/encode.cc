// Encoders of field values, the inverse of decode.
#include "recordjar/encode/encode.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "recordjar/internal/forms.h"
#include "text/strings.h"

namespace tarnway::recordjar::encode {
namespace {

// The line feed ends one item's line and ": " opens the next. Decoding splits at the colon and
// trims both pieces, so "a\n: b" reads back as "a" and "b".
constexpr std::string_view kItemSeparator = "\n: ";

std::string join(const std::vector<std::string>& items, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.append(sep);
    out.append(items[i]);
  }
  return out;
}

// Name, delimiter, value; or the name alone when the value is empty.
std::string item(std::string name, std::string_view value, char32_t delimiter) {
  // Without a value the delimiter is left out too; pair decoding reads a bare name as a name with
  // an empty value.
  if (!value.empty()) {
    text::AppendRune(&name, delimiter);
    name.append(value);
  }
  return name;
}

void replaceFirst(std::string* s, std::string_view from, std::string_view to) {
  const size_t at = s->find(from);
  if (at == std::string::npos) return;
  // Built anew rather than with replace(), which g++ 12 wrongly warns about
  // (-Wrestrict) once inlined.
  std::string out = s->substr(0, at);
  out.append(to);
  out.append(*s, at + from.size());
  *s = std::move(out);
}

}  // namespace

std::string Keyword(std::string_view s) { return internal::KeywordForm(s); }

std::string KeywordList(const std::vector<std::string>& items) {
  std::vector<std::string> keywords;
  for (const std::string& i : items) {
    std::string k = internal::KeywordForm(i);
    if (!k.empty()) keywords.push_back(std::move(k));
  }
  // Sorting must come first, since unique drops only neighbouring duplicates. Both work on the
  // keyword forms, so "a b" and "AB" end up as one item.
  std::sort(keywords.begin(), keywords.end());
  keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
  return join(keywords, " ");
}

std::string PairList(const std::map<std::string, std::string>& pairs,
                     char32_t delimiter) {
  std::vector<std::string> items;
  for (const auto& [name, value] : pairs) {
    std::string k = internal::KeywordForm(name);
    if (k.empty()) continue;
    items.push_back(
        item(std::move(k), internal::KeywordForm(value), delimiter));
  }
  // The map's order is that of the raw names, and upper-casing can change it: "B" comes before "a"
  // in the map, but "A" goes before "B" in the output.
  std::sort(items.begin(), items.end());
  return join(items, " ");
}

std::string StringList(const std::vector<std::string>& items) {
  std::vector<std::string> trimmed;
  for (const std::string& i : items) {
    const std::string_view t = text::TrimSpace(i);
    // An empty item would be written as a lone ":" line; decoding drops it
    // anyway.
    if (!t.empty()) trimmed.emplace_back(t);
  }
  return join(trimmed, kItemSeparator);
}

std::string KeyedStringList(const std::map<std::string, std::string>& items,
                            char32_t delimiter) {
  std::vector<std::string> out;
  for (const auto& [name, value] : items) {
    std::string k = internal::KeywordForm(name);
    if (k.empty()) continue;
    out.push_back(item(std::move(k), text::TrimSpace(value), delimiter));
  }
  std::sort(out.begin(), out.end());
  return join(out, kItemSeparator);
}

// Trimming stops at the first line feed from either end, so " \n x" becomes "\n x", with the blank
// after the line feed kept.
std::string Bytes(std::string_view data) {
  return std::string(internal::TrimSpaceKeepLineFeeds(data));
}

std::string String(std::string_view s) {
  return std::string(text::TrimSpace(s));
}

std::string Duration(std::chrono::nanoseconds d) {
  // Rounding before formatting keeps fractions out of the text: 1.5 s is written as 2 s.
  std::string s = text::DurationString(
      std::chrono::nanoseconds(internal::RoundToSecond(d.count())));
  // Leave out zero units at the end: 1h0m0s -> 1h, 2m0s -> 2m, 1h0m30s ->
  // 1h30s.
  replaceFirst(&s, "m0s", "m");
  // This must follow the "m0s" step. 1h0m0s becomes 1h0m and then 1h; in the other order it would
  // become 1h0s, which has no "m0s" left to shorten.
  replaceFirst(&s, "h0m", "h");
  return s;
}

std::string DateTime(std::chrono::sys_seconds t) {
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed",
                                               "Thu", "Fri", "Sat"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                                 "May", "Jun", "Jul", "Aug",
                                                 "Sep", "Oct", "Nov", "Dec"};
  // floor rounds towards the past, so the time of day is not negative even before 1970: one second
  // before the epoch gives day -1 and 23:59:59.
  const auto days = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss<std::chrono::seconds> time(t - days);
  const std::chrono::weekday weekday(days);
  // c_encoding counts from Sunday as 0, as kDays does, while months count from 1 and need the
  // minus one.
  return fmt::format("{}, {:02d} {} {:04d} {:02d}:{:02d}:{:02d} +0000",
                     kDays[weekday.c_encoding()],
                     static_cast<unsigned>(date.day()),
                     kMonths[static_cast<unsigned>(date.month()) - 1],
                     static_cast<int>(date.year()), time.hours().count(),
                     time.minutes().count(), time.seconds().count());
}

// False has to be written out, since boolean decoding reads an empty value as true.
std::string Boolean(bool b) { return b ? "TRUE" : "FALSE"; }

std::string Integer(int64_t i) { return std::to_string(i); }

}  // namespace tarnway::recordjar::encode
