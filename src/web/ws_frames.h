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
//   anything that is not a JSON object: the whole frame is one typed line,
//   so a bare WebSocket tool can play.
// Pure functions, thread-safe.
#ifndef TARNWAY_WEB_WS_FRAMES_H_
#define TARNWAY_WEB_WS_FRAMES_H_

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
// Messages of other types, and a "line" without a string "d", give none.
std::vector<std::string> LinesFromFrame(std::string_view payload);

// What the transport reads from a frame from the client: its lines
// (LinesFromFrame), each ended by a line feed, appended to `in`. The copies
// made on the way are zeroed, since typed text may hold a password.
void AppendFrameLines(std::string_view payload, std::string& in);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WS_FRAMES_H_
