// The WebSocket framing of a game connection. Every frame is a text frame
// holding one JSON object whose "t" names its type.
//
// From the server:
//   {"t":"text","d":"..."}    output, exactly the bytes a telnet client gets
//                             (ANSI colour included), minus telnet commands
//   {"t":"prompt","d":"..."}  the prompt that asks for the next line
//   {"t":"echo","d":false}    stop (false) or resume (true) showing input
//   {"t":"gmcp","p":"Room.Info","d":{...}}  one GMCP message
// From the client:
//   {"t":"line","d":"look"}   one typed line
//   {"t":"gmcp","p":"Core.Resume","d":{"token":"..."}}  the resume token a
//                             reboot gave the client
//                             (frontend/resume_tokens.h), as its first message:
//                             read as the resume line of has/resume_line.h
//   anything that is not a JSON object: the whole frame is one typed line,
//   so a bare WebSocket tool can play.
// Pure functions, thread-safe.
#ifndef TARNWAY_WEB_WS_FRAMES_H_
#define TARNWAY_WEB_WS_FRAMES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::web {

// Output text. Bytes that are not UTF-8 become U+FFFD, since JSON cannot
// carry them.
std::string TextFrame(std::string_view text);
std::string PromptFrame(std::string_view prompt);
std::string EchoFrame(bool on);
// A GMCP message whose body is JSON text; nullopt when json does not parse
// (the caller logs and drops it). An empty json sends no "d".
std::optional<std::string> GmcpFrame(std::string_view package,
                                     std::string_view json);

// The typed lines in a frame from the client, in order: a "line" message's
// text or a non-JSON frame's, split at line feeds (a CR before one, and one
// final line feed, go), so "look\n" is one line and "" is one empty line.
// The resume mark (has/resume_line.h) is taken off the front of each, so no
// typed line passes for a resume line. Messages of other types, and a "line"
// without a string "d", give none.
std::vector<std::string> LinesFromFrame(std::string_view payload);

// The longest token a resume message may carry; tokens are 43 characters.
inline constexpr size_t kMaxResumeToken = 64;

// For a frame from the client that is a GMCP Core.Resume message (the
// package in any case): its token, or an empty one when "d" holds no
// "token" string of at most kMaxResumeToken printable ASCII characters.
// Nullopt for any other frame.
std::optional<std::string> ResumeTokenOfFrame(std::string_view payload);

// What a frame from the client gave the transport (AppendFrameLines).
enum class FrameInput {
  kLines,       // typed lines, or nothing (a message of another type)
  kResume,      // the resume line
  kLateResume,  // a resume message after lines were typed: dropped
};

// What the transport reads from a frame from the client: its lines
// (LinesFromFrame), each ended by a line feed, appended to `in`; or, for a
// Core.Resume message while resume is true (nothing typed yet), the resume
// line (the mark, then the token) with its line feed. The copies made on
// the way are zeroed, since typed text may hold a password.
FrameInput AppendFrameLines(std::string_view payload, std::string& in,
                            bool resume = true);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WS_FRAMES_H_
