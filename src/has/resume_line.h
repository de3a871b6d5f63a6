// The input line a transport makes of a resume token its client presented
// (a WebSocket's GMCP Core.Resume, see web/ws_frames.h), for the front end
// to redeem at its first prompt (frontend/resume_tokens.h): the mark, then
// the token. The mark is U+FDD0, a Unicode noncharacter, which Unicode
// keeps for a program's internal use: the input cleaner passes it, and the
// WebSocket transport takes it off the front of every typed line, so only
// its own resume line starts with it there. Header only.
#ifndef TARNWAY_HAS_RESUME_LINE_H_
#define TARNWAY_HAS_RESUME_LINE_H_

#include <string_view>

namespace tarnway::has {

inline constexpr std::string_view kResumeMark = "\xEF\xB7\x90";  // U+FDD0

// True for a resume line, with its token (maybe empty) in *token; false,
// token untouched, for any other line.
inline bool ResumeLineToken(std::string_view line, std::string_view* token) {
  if (!line.starts_with(kResumeMark)) return false;
  *token = line.substr(kResumeMark.size());
  return true;
}

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_RESUME_LINE_H_
