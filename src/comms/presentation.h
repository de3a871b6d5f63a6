// Presentation: the per-connection layer between the bytes of a transport
// and the text of the front end and the commands. On input it turns what the
// transport read into the bytes of typed lines (a telnet layer takes out its
// commands and answers them here); on output it turns text with colour
// sequences into what the client is sent (folding, line ends, colour or none,
// telnet escaping, a mark after each prompt, echo and GMCP as the protocol
// carries them). PlainPresentation is the plain TCP default: fold at 80, CR LF,
// colour kept, the prompt is plain text, echo and GMCP are not carried.
//
// A protocol layer derives from PlainPresentation (or Presentation) and is
// installed with the connection (see Client and Server's PresentationFactory).
// What a presentation encodes is a list of chunks (Chunks): the connection's
// queue keeps their boundaries and the transport writes them as they are, so
// a transport that carries messages (WebSocket) sends each chunk as one
// message, and a byte stream gathers them into one send.
//
// Encoding happens under the output lock in the order the bytes are queued,
// which is the order they are sent, so a stateful stream transform such as
// compression may live here; text refused by a full queue ends the
// connection, so a dropped piece never leaves a broken stream behind.
//
// Threads: Decode and Start run on the connection's I/O thread only. The
// Encode calls run on any writing thread, one at a time, under the
// connection's output lock, in the order the text is queued; settings they
// read must be changed under the same lock (Connection::WithPresentation).
#ifndef TARNWAY_COMMS_PRESENTATION_H_
#define TARNWAY_COMMS_PRESENTATION_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "has/shared_lines.h"

namespace tarnway::comms {

// Encoded output, in order; empty chunks are never sent.
using Chunks = std::vector<std::string>;

// The last chunk, made when there is none: a byte stream's presentation
// appends there, since its boundaries mean nothing on the wire.
std::string& LastChunk(Chunks& out);

// Where shared lines go among encoded chunks: each run's entries as one
// chunk of their shared bytes, in the "\r\n" form (crlf) or as given,
// before out[at].
struct LinesSplice {
  size_t at = 0;
  bool crlf = true;
};

// How text is laid out for one client.
struct TextSettings {
  int fold_width = 80;  // 0 or less: no folding
  bool crlf = true;     // line ends "\r\n"; false: "\n"
  bool colour = true;   // false: colour sequences are taken out
};

class Presentation {
 public:
  virtual ~Presentation() = default;

  // Once, when the connection starts, before the greeting: bytes to send
  // first (a telnet layer's option offers).
  virtual void Start(Chunks& /*out*/) {}

  // Raw bytes read from the transport: appends the bytes of typed text to
  // `lines` and anything to answer at once (negotiation) to `reply`, which
  // the connection queues under the same lock, so it keeps its place among
  // the encoded text (see Connection::Decode).
  virtual void Decode(std::string_view raw, std::string& lines,
                      Chunks& reply) = 0;

  // Text from the front end or a command, appended to out as wire bytes.
  virtual void EncodeText(std::string_view text, Chunks& out) = 0;
  // Text and the prompt asking for the next line, as one delivery.
  virtual void EncodePrompted(std::string_view text, std::string_view prompt,
                              Chunks& out) = 0;
  // EncodePrompted of the text Writer::WriteAroundLines stands for. A
  // presentation that can leave the entries' bytes shared encodes the rest
  // into out and says where they go; the default encodes the whole text
  // and returns nothing.
  virtual std::optional<LinesSplice> EncodeAroundLines(
      std::string_view before, std::span<const has::LinesRun> runs,
      std::string_view after, std::string_view prompt, Chunks& out);
  // Echo of what the user types off or on (around a password).
  virtual void EncodeEcho(bool on, Chunks& out) = 0;
  // One GMCP message.
  virtual void EncodeGmcp(std::string_view package, std::string_view json,
                          Chunks& out) = 0;
  // Whether EncodeGmcp of the package would give anything now.
  virtual bool WantsGmcp(std::string_view /*package*/) const { return false; }

  // The name the client gave itself (telnet TTYPE), or empty. Read under
  // the output lock, like the settings.
  virtual std::string ClientName() const { return {}; }

  // Colour sequences kept (true) or taken out of later text.
  virtual void SetColour(bool on) = 0;
  virtual bool Colour() const = 0;

  // Once, when the connection closes, after the last text: bytes that end
  // the stream (the end of a compressed stream).
  virtual void Finish(Chunks& /*out*/) {}

  // Before a reboot hands the connection to a new process: ends what
  // cannot cross it (a compressed stream, turned off with the client).
  // Unsuspend, when the hand-over failed and this process carries on,
  // offers it again.
  virtual void Suspend(Chunks& /*out*/) {}
  virtual void Unsuspend(Chunks& /*out*/) {}
};

class PlainPresentation : public Presentation {
 public:
  explicit PlainPresentation(TextSettings s = {}) : settings_(s) {}

  void Decode(std::string_view raw, std::string& lines, Chunks& reply) override;
  void EncodeText(std::string_view text, Chunks& out) override;
  // Text and prompt laid out together, as one text.
  void EncodePrompted(std::string_view text, std::string_view prompt,
                      Chunks& out) override;
  // The entries shared when the whole text would be folded and they are
  // lines folding leaves alone.
  std::optional<LinesSplice> EncodeAroundLines(
      std::string_view before, std::span<const has::LinesRun> runs,
      std::string_view after, std::string_view prompt, Chunks& out) override;
  void EncodeEcho(bool, Chunks&) override {}
  void EncodeGmcp(std::string_view, std::string_view, Chunks&) override {}
  void SetColour(bool on) override { settings_.colour = on; }
  bool Colour() const override { return settings_.colour; }

  TextSettings& Settings() { return settings_; }
  const TextSettings& Settings() const { return settings_; }

 private:
  TextSettings settings_;
};

// Appends text laid out by s: folded at s.fold_width with "\r\n" ends (or
// "\n" when !s.crlf), colour sequences taken out when !s.colour. Pure.
void LayOut(std::string_view text, const TextSettings& s, std::string& out);

// The fold of before + the runs' entries + after (colour already taken out
// where it goes) as Fold of the whole text gives it, without the entries,
// which belong at *at of folded, each as "\r\n" and the entry. False when
// they cannot stay shared that way (a text too short to fold, an entry
// folding would change, before not ending a line of text): the caller lays
// out the whole text instead. Pure.
bool FoldAroundRuns(std::string_view before,
                    std::span<const has::LinesRun> runs, std::string_view after,
                    int width, std::string& folded, size_t& at);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_PRESENTATION_H_
