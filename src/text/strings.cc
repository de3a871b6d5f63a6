#include "text/strings.h"

#include <utf8proc.h>

#include <cstdint>

namespace tarnway::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code points with the Unicode White_Space property, in order.
constexpr char32_t kWhiteSpace[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};
// The order matters as much as the count, since IsSpace stops at the first larger entry.
static_assert(sizeof(kWhiteSpace) / sizeof(kWhiteSpace[0]) == 25);

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Maps every valid code point of s through map; invalid bytes are copied.
template <typename Map>
std::string mapRunes(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    size_t size = 0;
    char32_t c = DecodeRune(s, &size);
    if (c == kReplacement && size == 1) {
      // AppendRune would turn this one byte into the three bytes of U+FFFD.
      out.push_back(s[0]);  // Invalid byte (or a literal U+FFFD, 3 bytes).
    } else {
      AppendRune(&out, map(c));
    }
    s.remove_prefix(size);
  }
  return out;
}

// mapRunes for case: the ASCII letters first..last moved to the other case
// by arithmetic, the rest through the character data from the first byte
// that is not ASCII. Keywords and aliases are nearly always ASCII, and a
// world's load changes the case of millions of them.
template <typename Map>
std::string mapCase(std::string_view s, char first, char last, Map map) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      out.resize(i);
      out += mapRunes(s.substr(i), map);
      break;
    }
    if (c >= first && c <= last) out[i] = static_cast<char>(c ^ 0x20);
  }
  return out;
}

bool isPrint(char32_t c) {
  if (c == ' ') return true;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
      return false;
    default:
      return true;
  }
}

// Takes the digits from the highest down and pads with zeros: 0x0A with 2 digits gives "0a".
void appendHex(std::string* out, uint32_t v, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i)
    out->push_back(kHex[(v >> (4 * i)) & 0xF]);
}

// Writes the fraction of v / 10^prec (".125") without trailing zeros, and
// no point at all when the fraction is 0; returns v / 10^prec.
uint64_t appendFrac(std::string* out, uint64_t v, int prec) {
  // Holds one character per fraction digit, so prec must not exceed 9.
  char digits[9];
  bool print = false;
  int n = 0;
  for (int i = 0; i < prec; ++i) {
    int digit = static_cast<int>(v % 10);
    // Digits come lowest first, and print turns on at the first one that is not 0. With v 1500 and
    // prec 3 the two zeros are skipped, ".5" is written and 1 is returned.
    print = print || digit != 0;
    if (print) digits[n++] = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) {
    out->push_back('.');
    while (n > 0) out->push_back(digits[--n]);
  }
  return v;
}

}  // namespace

bool IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  for (char32_t w : kWhiteSpace) {
    if (w == c) return true;
    // The table ascends, so nothing further on can match: U+00E9 ends the search at U+1680.
    if (w > c) return false;
  }
  return false;
}

std::string_view TrimLeftSpace(std::string_view s) {
  while (!s.empty()) {
    size_t size = 0;
    // An invalid byte decodes to U+FFFD, which is not white space, so trimming stops there and
    // keeps it.
    if (!IsSpace(DecodeRune(s, &size))) break;
    s.remove_prefix(size);
  }
  return s;
}

std::string_view TrimRightSpace(std::string_view s) {
  while (!s.empty()) {
    size_t size = 0;
    if (!IsSpace(DecodeLastRune(s, &size))) break;
    s.remove_suffix(size);
  }
  return s;
}

std::string_view TrimSpace(std::string_view s) {
  return TrimRightSpace(TrimLeftSpace(s));
}

std::vector<std::string_view> SplitSpace(std::string_view s) {
  std::vector<std::string_view> pieces;
  SplitSpaceInto(s, pieces);
  return pieces;
}

void SplitSpaceInto(std::string_view s, std::vector<std::string_view>& pieces) {
  pieces.clear();
  size_t start = std::string_view::npos;
  size_t i = 0;
  while (i < s.size()) {
    size_t size = 0;
    const bool space = IsSpace(DecodeRune(s.substr(i), &size));
    if (space && start != std::string_view::npos) {
      pieces.push_back(s.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
    i += size;
  }
  if (start != std::string_view::npos) pieces.push_back(s.substr(start));
}

char32_t ToUpperRune(char32_t c) {
  // The character data has no simple upper case for sharp s; the library
  // maps it to the capital sharp s, which would make "STRAẞE" the upper case
  // of "straße" and not match text written the usual way.
  if (c == 0xDF) return c;
  return static_cast<char32_t>(
      utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

char32_t ToLowerRune(char32_t c) {
  return static_cast<char32_t>(
      utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

char32_t ToTitleRune(char32_t c) {
  if (c == 0xDF) return c;  // As in ToUpperRune.
  return static_cast<char32_t>(
      utf8proc_totitle(static_cast<utf8proc_int32_t>(c)));
}

std::string ToUpper(std::string_view s) {
  return mapCase(s, 'a', 'z', ToUpperRune);
}

std::string ToLower(std::string_view s) {
  return mapCase(s, 'A', 'Z', ToLowerRune);
}

char32_t DecodeRune(std::string_view s, size_t* size) {
  if (s.empty()) {
    *size = 0;
    return 0;
  }
  auto b0 = static_cast<unsigned char>(s[0]);
  *size = 1;
  if (b0 < 0x80) return b0;
  size_t n;
  char32_t c;
  char32_t min;
  // C0 and C1 could only start overlong forms, and bytes above F4 only values past U+10FFFF, so
  // neither is accepted as a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  // From here on each failure leaves *size at 1, so the caller resumes at the very next byte and a
  // valid character after a broken sequence is not lost.
  if (s.size() < n) return kReplacement;
  for (size_t i = 1; i < n; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (!isContinuation(b)) return kReplacement;
    c = (c << 6) | (b & 0x3F);
  }
  // min catches overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return kReplacement;
  }
  *size = n;
  return c;
}

char32_t DecodeLastRune(std::string_view s, size_t* size) {
  if (s.empty()) {
    *size = 0;
    return 0;
  }
  // A sequence is at most 4 bytes: find its lead byte, then check that it
  // decodes to exactly the bytes up to the end.
  size_t start = s.size() - 1;
  // Bounds the walk back to the last four bytes, however long a run of continuation bytes is.
  size_t limit = s.size() >= 4 ? s.size() - 4 : 0;
  while (start > limit &&
         isContinuation(static_cast<unsigned char>(s[start]))) {
    --start;
  }
  size_t n = 0;
  char32_t c = DecodeRune(s.substr(start), &n);
  // In C3 A9 80 the walk reaches C3, but decoding there covers only two of the three bytes. The
  // stray 80 is then the last item, reported as one invalid byte.
  if (start + n != s.size()) {
    *size = 1;
    return kReplacement;
  }
  *size = n;
  return c;
}

void AppendRune(std::string* out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC splits into 4, 12 and 6 bits here and becomes E2 82 AC.
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  while (!s.empty()) {
    size_t size = 0;
    char32_t c = DecodeRune(s, &size);
    // The raw byte is shown, so "\xff" can be told from a real U+FFFD, which is copied as it
    // stands.
    if (c == kReplacement && size == 1) {
      out += "\\x";
      appendHex(&out, static_cast<unsigned char>(s[0]), 2);
      s.remove_prefix(1);
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        if (isPrint(c)) {
          out.append(s.substr(0, size));
        } else if (c < 0x80) {
          out += "\\x";
          appendHex(&out, c, 2);
        } else if (c < 0x10000) {
          out += "\\u";
          appendHex(&out, c, 4);
        } else {
          out += "\\U";
          appendHex(&out, c, 8);
        }
    }
    s.remove_prefix(size);
  }
  out.push_back('"');
  return out;
}

// Puts down the unit and the digits from the right end, then reverses all of it. 5400 seconds
// builds "s0m03h1", which becomes "1h30m0s".
std::string DurationString(std::chrono::nanoseconds d) {
  const int64_t count = d.count();
  // Negating in unsigned arithmetic keeps the most negative value exact.
  uint64_t u = static_cast<uint64_t>(count);
  // For the most negative count this gives 2^63, which has no int64_t form.
  if (count < 0) u = ~u + 1;
  if (u == 0) return "0s";

  constexpr uint64_t kMicro = 1000, kMilli = 1000 * kMicro;
  constexpr uint64_t kSecond = 1000 * kMilli;
  std::string out;  // Built backwards, then reversed.
  auto put_int = [&out](uint64_t v) {
    // Runs at least once, so a value of 0 still yields a digit, as in "1m0s".
    do {
      out.push_back(static_cast<char>('0' + v % 10));
      v /= 10;
    } while (v > 0);
  };
  auto put_frac = [&out](uint64_t v, int prec) {
    std::string frac;
    v = appendFrac(&frac, v, prec);
    // appendFrac writes in reading order, so its text is turned round to suit the backward buffer.
    out.append(frac.rbegin(), frac.rend());
    return v;
  };
  // Below one second a single unit is used, and prec is the number of decimal places between it
  // and nanoseconds: 1250731 takes "ms" with 6 and gives "1.250731ms".
  if (u < kSecond) {
    int prec;
    if (u < kMicro) {
      out = "sn";
      prec = 0;
    } else if (u < kMilli) {
      out = "s\xB5\xC2";  // "µs" reversed byte by byte.
      prec = 3;
    } else {
      out = "sm";
      prec = 6;
    }
    // The argument is evaluated first, so the fraction lands in the buffer before the whole part,
    // as backward building needs.
    put_int(put_frac(u, prec));
  } else {
    out = "s";
    u = put_frac(u, 9);
    put_int(u % 60);
    u /= 60;
    // Larger units appear only once reached: 59 seconds stays "59s", and 60 gives "1m0s".
    if (u > 0) {
      out.push_back('m');
      put_int(u % 60);
      u /= 60;
      if (u > 0) {
        out.push_back('h');
        put_int(u);
      }
    }
  }
  if (count < 0) out.push_back('-');
  return std::string(out.rbegin(), out.rend());
}

std::string BoolString(bool b) { return b ? "true" : "false"; }

}  // namespace tarnway::text
