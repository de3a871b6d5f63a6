// Forms of values shared by the field decoders and encoders. Pure and
// thread-safe.
#ifndef TARNWAY_RECORDJAR_INTERNAL_FORMS_H_
#define TARNWAY_RECORDJAR_INTERNAL_FORMS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnway::recordjar::internal {

// The keyword form: every Unicode white space character removed and every
// letter upper-cased ("north east" -> "NORTHEAST"). Invalid UTF-8 bytes are
// kept as they are.
std::string KeywordForm(std::string_view s);

// s without Unicode white space at either end, line feeds excepted. Views s.
std::string_view TrimSpaceKeepLineFeeds(std::string_view s);

// Nanoseconds rounded to the nearest whole second, halves away from zero;
// saturates at the ends of the 64-bit range.
int64_t RoundToSecond(int64_t nanoseconds);

}  // namespace tarnway::recordjar::internal

#endif  // TARNWAY_RECORDJAR_INTERNAL_FORMS_H_
