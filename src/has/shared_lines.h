// SharedLines: lines that many players are sent alike (WHO's names), made
// once and read by every connection that sends them, so a thousand askers
// do not each copy, fold and escape the same thousand names. Immutable
// after construction and so thread-safe; hold it through the
// std::shared_ptr it was made with, which is what keeps a queued chunk's
// bytes alive.
//
//   auto lines = std::make_shared<const has::SharedLines>("\nAnn\nBob");
//   lines->Lines(1, 1);      // "\nBob"
//   lines->CrlfLines(0, 2);  // "\r\nAnn\r\nBob"
#ifndef TARNWAY_HAS_SHARED_LINES_H_
#define TARNWAY_HAS_SHARED_LINES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::has {

class SharedLines {
 public:
  // lines holds every entry after a line feed ("\nAnn\nBob"); an entry has
  // no line feed of its own.
  explicit SharedLines(std::string lines);

  // The number of entries.
  size_t Size() const { return lf_starts_.size() - 1; }
  // Entries [first, first + n), each after its line feed, as given.
  std::string_view Lines(size_t first, size_t n) const {
    return range(lf_, lf_starts_, first, n);
  }
  // The same with "\r\n" in place of each line feed.
  std::string_view CrlfLines(size_t first, size_t n) const {
    return range(crlf_, crlf_starts_, first, n);
  }
  // Entry i without its line feed.
  std::string_view Entry(size_t i) const { return Lines(i, 1).substr(1); }
  // Whether every entry is a line that folding at width leaves as it is
  // and in which nothing needs escaping: printable ASCII words with single
  // spaces between them, none empty nor longer than width.
  bool Plain(size_t width) const { return plain_ && longest_ <= width; }

 private:
  static std::string_view range(const std::string& text,
                                const std::vector<size_t>& starts, size_t first,
                                size_t n) {
    return std::string_view(text).substr(starts[first],
                                         starts[first + n] - starts[first]);
  }

  std::string lf_, crlf_;
  // Where each entry's line end starts, and the text's end last.
  std::vector<size_t> lf_starts_, crlf_starts_;
  bool plain_ = true;
  size_t longest_ = 0;
};

// Entries [first, first + count) of shared lines.
struct LinesRun {
  std::shared_ptr<const SharedLines> lines;
  size_t first = 0;
  size_t count = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_SHARED_LINES_H_
