// Read of a record-jar file: each line is trimmed, split into an optional
// field name and its data, and then either skipped (comment), ends the
// record ("%%"), starts or continues a field, or adds to the free text.
#include <istream>
#include <string>
#include <string_view>

#include "recordjar/internal/line_reader.h"
#include "recordjar/internal/split_line.h"
#include "recordjar/recordjar.h"
#include "text/strings.h"

namespace tarnway::recordjar {
namespace {

constexpr std::string_view kComment = "//";
constexpr std::string_view kRSeparator = "%%";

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

  std::string_view raw_name;
  std::string_view data;
  internal::SplitLine(line, &raw_name, &data);
  const std::string name = text::ToUpper(raw_name);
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
