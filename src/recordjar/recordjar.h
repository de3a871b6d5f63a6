// Record-jar files: records of "Name: value" fields with an optional free-text
// section, separated by "%%" lines. Read parses a whole stream into a Jar and
// Write formats one back; neither knows what the fields mean. Both keep no
// state between calls and are safe to call from any number of threads.
#ifndef TARNWAY_RECORDJAR_RECORDJAR_H_
#define TARNWAY_RECORDJAR_RECORDJAR_H_

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::recordjar {

// Field name (upper case when made by Read) -> the field's raw data bytes.
using Record = std::map<std::string, std::string>;
// Records in file order.
using Jar = std::vector<Record>;

// Reads every record of `in` until end of input or the first read error and
// returns what was read; never fails. The free-text section of each record is
// stored under `freetext` upper-cased (e.g. "description" -> "DESCRIPTION").
// Any bytes are accepted: invalid UTF-8, NUL bytes, very long lines.
Jar Read(std::istream& in, std::string_view freetext);

// Writes every record of `jar` in order: field names right-aligned with only
// their first letter capitalised, values folded to fit 78 columns, the field
// named `freetext` (any case) as free text after a blank line, then "%%".
// Records without fields write nothing. Each record is one write to `out`;
// write errors are ignored.
void Write(const Jar& jar, std::ostream& out, std::string_view freetext);

}  // namespace tarnway::recordjar

#endif  // TARNWAY_RECORDJAR_RECORDJAR_H_
