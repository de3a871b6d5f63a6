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

#include "recordjar/recordjar.h"
#include "text/fold.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::recordjar {
namespace {

constexpr std::string_view kRSeparator = "%%";
constexpr std::string_view kFSeparator = ": ";
constexpr int kFSeparatorLen = static_cast<int>(kFSeparator.size());
constexpr int kLineWidth = 78;

// "ZONELINKS" and "zonelinks" both become "Zonelinks".
std::string normalName(std::string_view name) {
  return text::TitleFirst(text::ToLower(name));
}

// Folds to width and splits at line feeds, carriage returns removed.
std::vector<std::string> foldLines(std::string_view data, int width) {
  std::string folded = text::Fold(data, width);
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

void appendField(std::string* out, std::string_view name, std::string_view data,
                 int width) {
  const std::vector<std::string> lines =
      foldLines(data, kLineWidth - width - kFSeparatorLen);
  out->append(static_cast<size_t>(width) - name.size(), ' ');
  out->append(name);
  out->push_back(':');
  if (!lines[0].empty()) {
    out->push_back(' ');
    out->append(lines[0]);
  }
  out->push_back('\n');
  for (size_t i = 1; i < lines.size(); ++i) {
    // An empty line would start the free text when read back and swallow
    // the fields after it; it carries nothing a reader would keep anyway.
    if (lines[i].empty()) continue;
    // A ": " line puts its colon under the field's colon; any other line
    // lines up with the first line's data.
    const bool item = lines[i].starts_with(kFSeparator);
    out->append(static_cast<size_t>(item ? width : width + kFSeparatorLen),
                ' ');
    out->append(lines[i]);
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
    std::string folded = text::Fold(*freetext, kLineWidth);
    std::erase(folded, '\r');
    out.append(folded);
    out.push_back('\n');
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
