// Splits one trimmed record-jar line into its optional field name and its
// data. Pure and thread-safe.
#ifndef TARNWAY_RECORDJAR_INTERNAL_SPLIT_LINE_H_
#define TARNWAY_RECORDJAR_INTERNAL_SPLIT_LINE_H_

#include <string_view>

namespace tarnway::recordjar::internal {

// The groups of the line pattern ^(?:\s*([^\s:]+):)?\s*(.*?)$ with ASCII \s:
// *name is the field name when the line starts with optional white space, a
// name of characters that are neither white space nor colons, and a colon
// (else empty); *data is the rest after any white space. Both view line.
void SplitLine(std::string_view line, std::string_view* name,
               std::string_view* data);

}  // namespace tarnway::recordjar::internal

#endif  // TARNWAY_RECORDJAR_INTERNAL_SPLIT_LINE_H_
