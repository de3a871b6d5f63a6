// The output side of a connection, as the front end and the Player attribute
// see it, and the small error type that connections and front ends report.
// Header only, no dependencies. A Writer's owner decides its lifetime: hold it
// through the std::shared_ptr it was handed out with.
#ifndef TARNWAY_HAS_WRITER_H_
#define TARNWAY_HAS_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "has/shared_lines.h"

namespace tarnway::has {

// What kind of failure an Error is. The connection picks its farewell and its
// log line by kind; callers elsewhere only need Temporary().
enum class ErrorKind : uint8_t {
  kNetwork,      // any other network failure (reset, broken pipe, overflow)
  kEndOfStream,  // the remote end closed the connection
  kTimeout,      // a read or write deadline passed
  kServerFull,   // no player slot was free
  kClosed,       // the front end was closed ("frontend closed")
};

// An error with its text. Time-outs, a full server and a closed front end are
// temporary: the connection still sends its farewell texts after them. End of
// stream and network failures are not: nothing more is sent. A plain value.
class Error {
 public:
  Error(ErrorKind kind, std::string text)
      : kind_(kind), text_(std::move(text)) {}

  ErrorKind Kind() const { return kind_; }
  const std::string& Text() const { return text_; }
  bool Temporary() const {
    return kind_ == ErrorKind::kTimeout || kind_ == ErrorKind::kServerFull ||
           kind_ == ErrorKind::kClosed;
  }

 private:
  ErrorKind kind_;
  std::string text_;
};

// What a Write did: the number of bytes taken and the error, if any.
struct WriteResult {
  size_t written = 0;
  std::optional<Error> err;
};

// The text WriteAroundLines stands for: before, each entry of the runs
// followed by a line feed, then after.
inline std::string ComposeAroundLines(std::string_view before,
                                      std::span<const LinesRun> runs,
                                      std::string_view after) {
  std::string text(before);
  for (const LinesRun& run : runs) {
    if (run.count == 0) continue;
    // Each entry comes after its line feed; the text wants one after it.
    text.append(run.lines->Lines(run.first, run.count).substr(1));
    text.push_back('\n');
  }
  text.append(after);
  return text;
}

// A byte sink. A connection's Writer is thread-safe and never blocks on the
// network: any thread may write to any player.
//
// Besides text, a connection carries a little out-of-band data for clients
// that can use it (telnet options, WebSocket frames). A transport that cannot
// carry it keeps the defaults: the prompt is plain text after the rest, and
// echo and GMCP calls do nothing. Callers write plain text with colour
// sequences; folding, colour removal and escaping belong to the transport.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual WriteResult Write(std::string_view bytes) = 0;

  // Text followed by the prompt that asks for the next line, as one delivery.
  // A transport may mark the prompt (telnet EOR or GA, a WebSocket prompt
  // frame); the default sends text and prompt together as one Write.
  virtual WriteResult WritePrompted(std::string_view text,
                                    std::string_view prompt) {
    std::string both;
    both.reserve(text.size() + prompt.size());
    both.append(text);
    both.append(prompt);
    return Write(both);
  }

  // WritePrompted of before, the runs' entries and after as one text, each
  // entry a line ended by a line feed: before ends in a line feed, after
  // follows the last entry's. A transport that can sends the entries from
  // the shared bytes instead of laying out its own copy; the default joins
  // the text (ComposeAroundLines).
  virtual WriteResult WriteAroundLines(std::string_view before,
                                       std::span<const LinesRun> runs,
                                       std::string_view after,
                                       std::string_view prompt) {
    return WritePrompted(ComposeAroundLines(before, runs, after), prompt);
  }

  // Asks the client to stop (false) or resume (true) showing what the user
  // types, around a password prompt. Thread-safe; the default ignores it.
  virtual void SetEcho(bool /*on*/) {}

  // Sends one GMCP message ("Room.Info", a JSON text) to a client that asked
  // for GMCP. Thread-safe; the default ignores it.
  virtual void SendGmcp(std::string_view /*package*/,
                        std::string_view /*json*/) {}
  // Whether a GMCP message of the package would be sent now, so that its
  // JSON is made only for a client that takes it. Thread-safe; the default
  // says no.
  virtual bool WantsGmcp(std::string_view /*package*/) { return false; }

  // The player's choice of colour for this session: off takes the colour
  // sequences out of what is sent. Colour tells whether text goes with
  // colour now. Thread-safe; the defaults ignore the choice and say yes.
  virtual void SetColour(bool /*on*/) {}
  virtual bool Colour() { return true; }

  // The remote address without its port ("127.0.0.1", "::1"), for limits the
  // front end keeps per address; empty when the transport does not know it.
  // Thread-safe.
  virtual std::string PeerAddress() const { return {}; }

  // What an operator's list of connections shows of this one: how it
  // reaches the server ("telnet", "telnet+TLS", "WebSocket",
  // "WebSocket+TLS") and the name the client gave itself (telnet TTYPE),
  // each empty when unknown. Thread-safe.
  virtual std::string TransportName() const { return {}; }
  virtual std::string ClientName() { return {}; }

  // What the connection's transport can do at a reboot (server/reboot.h):
  // stay open across exec (a plain socket), or take a resume token instead
  // (the web client, over WebSocket). Neither by default. Thread-safe.
  virtual bool CrossesReboot() const { return false; }
  virtual bool TakesResumeTokens() const { return false; }

  // Ends the connection from any thread, once what was written before has
  // gone out; its own thread then closes its front end as after any error,
  // logging `reason`. The default ignores it.
  virtual void Hangup(std::string_view /*reason*/) {}
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WRITER_H_
