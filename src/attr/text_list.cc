/*
 * Picks a random text from a list and dumps a list as a numbered branch, as plain functions that
 * the TextList template calls for its kinds.
 */
#include "attr/text_list.h"

#include "attr/dump_line.h"
#include "config/random.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr::internal {

std::string PickText(const std::vector<std::string>& texts) {
  if (texts.empty()) return "";
  auto n = static_cast<int64_t>(texts.size());
  return texts[static_cast<size_t>(config::RandomInt(n))];
}

void DumpTexts(text::tree::Node& node, const void* self, std::string_view type,
               std::string_view word, const std::vector<std::string>& texts) {
  text::tree::Node& line =
      node.Append("{} - {} {}:", DumpHead(self, type), word, texts.size());
  // An empty list leaves just the heading line, with a count of 0 and no branch.
  if (texts.empty()) return;
  text::tree::Node& branch = line.Branch();
  for (size_t i = 0; i < texts.size(); ++i) {
    branch.Append("#{}: {}", i, text::Quote(texts[i]));
  }
}

}  // namespace tarnway::attr::internal
