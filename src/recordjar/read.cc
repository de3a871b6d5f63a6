// Read of a record-jar file: each line is trimmed, split into an optional
// field name and its data, and then either skipped (comment), ends the
// record ("%%"), starts or continues a field, or adds to the free text.
#include <re2/re2.h>

#include <istream>
#include <string>
#include <string_view>

#include "recordjar/internal/line_reader.h"
#include "recordjar/recordjar.h"
#include "text/strings.h"
#include "text/uncomment.h"

namespace tarnway::recordjar {
namespace {

constexpr std::string_view kComment = "//";
constexpr std::string_view kRSeparator = "%%";

// Group 1 is the field name (empty without a prefix), group 2 the data.
constexpr std::string_view kSplitLine = R"(
  ^(?:            # an optional field-name prefix:
    \s*           #   white space before the name,
    ([^\s:]+)     #   the name: neither white space nor colons,
    :             #   and a colon right after it
  )?
  \s*             # white space before the data
  (.*?)$          # the data
)";

// Compiled once. Latin-1 mode matches byte by byte, so invalid UTF-8 still
// matches; for valid UTF-8 the result is the same, because \s is ASCII and
// no byte of a multi-byte sequence is white space or a colon.
const RE2& splitLine() {
  static const RE2* const re = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return new RE2(text::Uncomment(kSplitLine), options);
  }();
  return *re;
}

bool startsWithSpace(std::string_view s) {
  size_t size = 0;
  return !s.empty() && text::IsSpace(text::DecodeRune(s, &size));
}

// Builds the records of one Read, one line at a time.
class JarBuilder {
 public:
  explicit JarBuilder(std::string_view freetext)
      : freetext_(text::ToUpper(freetext)) {}

  void AddLine(std::string_view raw);
  Jar Finish() {
    endRecord();
    return std::move(jar_);
  }

 private:
  bool inFreeText() const { return has_current_ && current_ == freetext_; }
  void endRecord();

  const std::string freetext_;
  Jar jar_;
  Record record_;
  bool has_current_ = false;
  std::string current_;  // the current field's name when has_current_
};

void JarBuilder::endRecord() {
  if (!record_.empty()) jar_.push_back(std::move(record_));
  record_.clear();
  has_current_ = false;
}

void JarBuilder::AddLine(std::string_view raw) {
  const std::string_view line = text::TrimRightSpace(raw);
  const bool indented = startsWithSpace(line);

  re2::StringPiece name_piece;
  re2::StringPiece data_piece;
  std::string_view data;
  if (RE2::FullMatch(re2::StringPiece(line.data(), line.size()), splitLine(),
                     &name_piece, &data_piece)) {
    data = std::string_view(data_piece.data(), data_piece.size());
  } else {
    // Not expected in Latin-1 mode; keep the line as data all the same.
    data =
        line.substr(std::min(line.find_first_not_of(" \t\f\r\n"), line.size()));
  }
  const std::string name = name_piece.empty()
                               ? std::string()
                               : text::ToUpper(std::string_view(
                                     name_piece.data(), name_piece.size()));
  const bool free = inFreeText();

  if (name.empty() && !free && data.starts_with(kComment)) return;
  if (name.empty() && data == kRSeparator && (!free || !indented)) {
    endRecord();
    return;
  }
  if (!name.empty() && !free) {
    current_ = name;
    has_current_ = true;
  }
  if (name.empty() && data.empty() && !free) {
    // A blank line outside the free text starts it.
    if (!has_current_) record_[freetext_];
    current_ = freetext_;
    has_current_ = true;
    return;
  }
  if (has_current_ && current_ != freetext_) {
    // A field, its continuation lines or a repeat of its name: the pieces
    // are joined with single spaces.
    auto [it, added] = record_.try_emplace(current_);
    if (!added) it->second.push_back(' ');
    it->second.append(data);
    return;
  }
  // Free text keeps each whole line, leading white space included.
  auto [it, added] = record_.try_emplace(freetext_);
  if (!added) it->second.push_back('\n');
  it->second.append(line);
  current_ = freetext_;
  has_current_ = true;
}

}  // namespace

Jar Read(std::istream& in, std::string_view freetext) {
  internal::LineReader reader(in);
  JarBuilder builder(freetext);
  std::string_view line;
  while (reader.Next(&line)) builder.AddLine(line);
  return builder.Finish();
}

}  // namespace tarnway::recordjar
