// Write of a Jar: every record formatted in memory with its field names
// right-aligned and their values folded to fit, then handed to the output in
// one write.
#include <algorithm>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recordjar/internal/split_line.h"
#include "recordjar/recordjar.h"
#include "text/fold.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::recordjar {
namespace {

constexpr std::string_view kComment = "//";
constexpr std::string_view kRSeparator = "%%";
constexpr std::string_view kFSeparator = ": ";
constexpr int kFSeparatorLen = static_cast<int>(kFSeparator.size());
constexpr int kLineWidth = 78;

// "ZONELINKS" and "zonelinks" both become "Zonelinks".
std::string normalName(std::string_view name) {
  return text::TitleFirst(text::ToLower(name));
}

// Folds to width and splits at line feeds, carriage returns removed. A hard
// space is kept as it is: it never breaks, and the value reads back whole.
// The data's own carriage returns go before the fold, which would count
// them: the lines would break where a value read back without them does
// not, and the next save would lay the same value out otherwise.
std::vector<std::string> foldLines(std::string_view data, int width) {
  std::string folded;
  if (data.find('\r') == std::string_view::npos) {
    folded = text::FoldKeepingHardSpaces(data, width);
  } else {
    std::string plain(data);
    std::erase(plain, '\r');
    folded = text::FoldKeepingHardSpaces(plain, width);
  }
  std::erase(folded, '\r');
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t lf = folded.find('\n', start);
    if (lf == std::string::npos) break;
    lines.push_back(folded.substr(start, lf - start));
    start = lf + 1;
  }
  lines.push_back(folded.substr(start));
  return lines;
}

// Whether Read takes `line`, written after a field's first line, as more
// data of that field, whole: not a blank line (the free text would start),
// not a "Name:" form (a new field), a comment or a record separator.
bool readsAsContinuation(std::string_view line) {
  const std::string_view trimmed = text::TrimRightSpace(line);
  if (trimmed.empty()) return false;
  // Read skips the white space before a line's data: a word the fold put
  // first that starts with a tab or form feed would lose it. (Leading
  // spaces only follow a line feed of the data, which Read makes one space
  // anyway.)
  if (trimmed[0] == '\t' || trimmed[0] == '\f') return false;
  std::string_view name;
  std::string_view data;
  internal::SplitLine(trimmed, &name, &data);
  return name.empty() && !data.starts_with(kComment) && data != kRSeparator;
}

bool endsInSpace(std::string_view line) {
  return text::TrimRightSpace(line).size() != line.size();
}

// Folded lines of a field's data joined back wherever Read would not give
// the same data: a line it would take for something else is kept on the line
// before, and so is the line after one that ends in white space (Read trims
// it). Read joins continuation lines with one space, which is what the fold
// replaced, so the data reads back as it was; such lines may be longer than
// the fold width.
std::vector<std::string> keepContinuations(std::vector<std::string> lines) {
  std::vector<std::string> kept;
  kept.push_back(std::move(lines[0]));
  for (size_t i = 1; i < lines.size(); ++i) {
    // An empty line would start the free text when read back and swallow
    // the fields after it; it carries nothing a reader would keep anyway.
    if (lines[i].empty()) continue;
    if (readsAsContinuation(lines[i]) && !endsInSpace(kept.back())) {
      kept.push_back(std::move(lines[i]));
      continue;
    }
    if (!kept.back().empty()) kept.back().push_back(' ');
    kept.back().append(lines[i]);
  }
  return kept;
}

void appendField(std::string* out, std::string_view name, std::string_view data,
                 int width) {
  const std::vector<std::string> lines =
      keepContinuations(foldLines(data, kLineWidth - width - kFSeparatorLen));
  out->append(static_cast<size_t>(width) - name.size(), ' ');
  out->append(name);
  out->push_back(':');
  if (!lines[0].empty()) {
    out->push_back(' ');
    out->append(lines[0]);
  }
  out->push_back('\n');
  for (size_t i = 1; i < lines.size(); ++i) {
    // A ": " line puts its colon under the field's colon; any other line
    // lines up with the first line's data.
    const bool item = lines[i].starts_with(kFSeparator);
    out->append(static_cast<size_t>(item ? width : width + kFSeparatorLen),
                ' ');
    out->append(lines[i]);
    out->push_back('\n');
  }
}

// Whether Read takes a line of free text starting a record (no field before
// it) as the start of the free text.
bool startsFreeText(std::string_view line) {
  std::string_view name;
  std::string_view data;
  internal::SplitLine(text::TrimRightSpace(line), &name, &data);
  return name.empty() && !data.starts_with(kComment) && data != kRSeparator;
}

// Whether a line of free text goes back on the line before it: when that
// line ends in white space the fold left there (a vertical tab, an
// ideographic space: the fold breaks only at spaces), which Read would trim,
// so the next save would differ. A line that is blank or indented starts a
// line of its own in the text, so it is not the fold's and stays.
bool joinsLineBefore(const std::vector<std::string>& kept,
                     std::string_view line) {
  return !kept.empty() && endsInSpace(kept.back()) && !line.empty() &&
         text::TrimLeftSpace(line).size() == line.size();
}

// The free text folded to the page, with every line Read would take for the
// end of the record ("%%" in the first column) mended: kept on the line
// before when there is one, which is where the fold found it, else indented
// by one space. A record with no other field gets a blank line first when
// its first line would not start the free text.
void appendFreeText(std::string* out, std::string_view data, bool has_fields) {
  std::vector<std::string> lines = foldLines(data, kLineWidth);
  if (!has_fields && !startsFreeText(lines[0])) out->push_back('\n');
  std::vector<std::string> kept;
  for (std::string& line : lines) {
    if (joinsLineBefore(kept, line)) {
      kept.back().push_back(' ');
      kept.back().append(line);
    } else if (text::TrimRightSpace(line) != kRSeparator) {
      kept.push_back(std::move(line));
    } else if (!kept.empty() && !kept.back().empty()) {
      kept.back().push_back(' ');
      kept.back().append(line);
    } else {
      kept.push_back(" " + line);
    }
  }
  for (const std::string& line : kept) {
    out->append(line);
    out->push_back('\n');
  }
}

std::string formatRecord(const Record& record, const std::string& key) {
  std::vector<std::pair<std::string, const std::string*>> fields;
  const std::string* freetext = nullptr;
  int width = 0;
  for (const auto& [raw_name, data] : record) {
    std::string name = normalName(raw_name);
    if (name.empty()) continue;
    if (name == key) {
      freetext = &data;
      continue;
    }
    width = std::max(width, static_cast<int>(name.size()));
    fields.emplace_back(std::move(name), &data);
  }
  // Stable, so names that only differ in case keep the record's order.
  std::stable_sort(
      fields.begin(), fields.end(),
      [](const auto& a, const auto& b) { return a.first < b.first; });

  std::string out;
  for (const auto& [name, data] : fields) appendField(&out, name, *data, width);
  if (freetext != nullptr) {
    if (!fields.empty()) out.push_back('\n');
    appendFreeText(&out, *freetext, !fields.empty());
  }
  if (!fields.empty() || freetext != nullptr) {
    out.append(kRSeparator);
    out.push_back('\n');
  }
  return out;
}

}  // namespace

void Write(const Jar& jar, std::ostream& out, std::string_view freetext) {
  const std::string key = normalName(freetext);
  for (const Record& record : jar) {
    const std::string text = formatRecord(record, key);
    if (text.empty()) continue;
    try {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    } catch (const std::exception&) {
      // Write errors are the caller's to notice on the stream; they never
      // stop the server.
    }
  }
}

}  // namespace tarnway::recordjar
