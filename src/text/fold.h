// Word wrapping for terminals and files (Fold) and its opposite for text read
// from files (Unfold). Pure and thread-safe.
#ifndef TARNWAY_TEXT_FOLD_H_
#define TARNWAY_TEXT_FOLD_H_

#include <string>
#include <string_view>

namespace tarnway::text {

// Wraps in at width characters per line, breaking only at spaces, with
// "\r\n" line ends. Escape sequences and combining marks take no width;
// leading spaces of a line are kept; runs of spaces between words collapse;
// a word longer than width gets a line of its own and is never split. The
// hard space U+2420 never breaks and becomes a plain space in the result.
// With width <= 0 or an input no longer than width bytes nothing is wrapped:
// white space after the last line feed is removed, runs of spaces are kept
// and line feeds become "\r\n". Invalid UTF-8 bytes are copied unchanged.
std::string Fold(std::string_view in, int width);

// Fold of before + lines + after where lines (total bytes in all) are
// lines a fold takes whole, each followed by a line feed: printable ASCII
// words with single spaces, none longer than width. Sets out to the fold of
// the text without them and lines_at to where in it they belong, each as
// "\r\n" and the line, and returns true; false, with nothing set, when the
// text is one that is not wrapped (see Fold) or before does not end a line
// of text, so the caller folds the whole text instead.
bool FoldAroundLines(std::string_view before, std::string_view after,
                     size_t total, int width, std::string& out,
                     size_t& lines_at);

// As Fold, but a hard space stays U+2420 (and still never breaks): for text
// that is stored, not shown, so that it reads back as it was.
std::string FoldKeepingHardSpaces(std::string_view in, int width);

// Joins soft line breaks: a line break inside a paragraph becomes one space,
// white space at line ends goes, an empty line (paragraph break) is kept and
// a line starting with white space (after any colour sequences) starts a new
// line. "\r\n" line ends are accepted.
std::string Unfold(std::string_view in);

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_FOLD_H_
