// Telnet: the telnet layer of one connection, as its Presentation (see
// comms/presentation.h): between the socket's bytes and the line reader
// (Decode) and between the text written to a player and the socket (the
// Encode calls). It holds no socket: what it sends (option replies as well
// as text) it writes straight into the chunk it is given, through the MCCP2
// stream once that is on.
//
// Telnet owns the whole stream: it parses every byte, and negotiates
// options with the Q method of RFC 1143 (Negotiation), so that no
// negotiation loops and every option the server does not support is
// refused. Offered at Start: EOR, MSSP, GMCP, MCCP2 and CHARSET (WILL), TTYPE
// and NAWS (DO). Accepted when asked: SGA. ECHO only on EncodeEcho, sent on
// every change without waiting for acknowledgements (clients skip them). A
// client that never sends a telnet command gets only the offers, then the text
// as it always was: no prompt marks, no echo changes. What the client said
// (its width, terminal, GMCP packages, character set) is kept for what is
// encoded next and can be read back.
//
// Not thread-safe: the connection serialises every call (its own thread or
// its output lock).
//
//   Telnet t(settings);
//   comms::Chunks out;
//   t.Start(out);
//   std::string lines;
//   t.Decode(received, lines, out);   // lines: for the reader; out: replies
//   t.EncodePrompted(answer, ">", out);
#ifndef TARNWAY_COMMS_TELNET_TELNET_H_
#define TARNWAY_COMMS_TELNET_TELNET_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comms/presentation.h"
#include "comms/telnet/compress.h"
#include "comms/telnet/gmcp.h"
#include "comms/telnet/line_ends.h"
#include "comms/telnet/mssp.h"
#include "comms/telnet/negotiation.h"
#include "comms/telnet/terminal.h"

namespace tarnway::comms::telnet {

class Telnet : public Presentation {
 public:
  static constexpr int kDefaultWidth = 80;
  static constexpr int kMinWidth = 40;
  static constexpr int kMaxWidth = 250;
  // A subnegotiation longer than this is dropped whole, without keeping it.
  static constexpr size_t kMaxSubnegotiation = 4096;

  struct Settings {
    // The MSSP variables of the server (NAME, PLAYERS, UPTIME, ...), asked
    // for when a client wants them. The layer adds the protocol ones (ANSI,
    // GMCP, MCCP, UTF-8, ...). May be empty: then only those are sent.
    std::function<MsspVars()> mssp;
  };

  // What the layer knows of its client, carried across a reboot to the
  // new process (server/handover.h) so that nothing is asked again or
  // renegotiated wrongly. A plain value.
  struct State {
    bool speaks = false;
    int width = kDefaultWidth;
    bool eor = false;
    bool sga = false;
    bool gmcp = false;
    bool naws = false;
    bool ttype = false;
    bool charset_asked = false;
    bool utf8 = false;
    bool echo_off = false;  // a password prompt was out
    bool echo_agreed = false;
    int colour_choice = -1;  // the player's: -1 none, 0 off, 1 on
    // MCCP2 was on: Suspend ended its stream, the new process starts one.
    bool mccp2 = false;
    std::string client;
    std::string terminal;
    std::optional<uint32_t> mtts;
    bool terminal_done = false;
    std::string gmcp_client;
    std::string gmcp_version;
    bool gmcp_listed = false;
    std::vector<std::string> gmcp_supports;
    std::vector<Negotiation::Sides> options;
    std::string held;  // the line being typed
    bool after_cr = false;
  };

  explicit Telnet(Settings settings = {});
  // A layer carrying on from a saved state: its Start offers nothing, but
  // starts a new MCCP2 stream when one was suspended and turns echo back on
  // after a password prompt, since the dialogue starts again.
  Telnet(Settings settings, const State& restored);
  ~Telnet() override;
  Telnet(const Telnet&) = delete;
  Telnet& operator=(const Telnet&) = delete;

  // The offers (see the restoring constructor). Once, before anything
  // else is sent.
  void Start(Chunks& out) override;

  // Takes received bytes. Appends to lines the bytes for the line reader:
  // commands and subnegotiations removed, IAC IAC as one 0xFF byte, every
  // line end normalised (see LineEnds); the caller wipes them after use.
  // Replies go to reply.
  void Decode(std::string_view raw, std::string& lines, Chunks& reply) override;

  // Text: colour removed when off, folded at Width() with CR LF, IAC
  // doubled, compressed when MCCP2 is on. Empty text gives nothing.
  void EncodeText(std::string_view text, Chunks& out) override;
  // Text and prompt as one EncodeText, then the prompt's end mark: IAC EOR
  // when agreed, else IAC GA for a client that speaks telnet.
  void EncodePrompted(std::string_view text, std::string_view prompt,
                      Chunks& out) override;
  // As EncodePrompted of the whole text, the entries left shared when the
  // text would be folded, they are lines folding leaves alone (which hold
  // no byte to escape) and the stream is not compressed.
  std::optional<LinesSplice> EncodeAroundLines(
      std::string_view before, std::span<const has::LinesRun> runs,
      std::string_view after, std::string_view prompt, Chunks& out) override;
  // Off asks the client not to echo (WILL ECHO), around a password; on
  // takes that back (WONT ECHO) and, when the client had agreed, sends a
  // line end, since the user's Enter was not shown. Only for a client that
  // speaks telnet; on without an earlier off does nothing.
  void EncodeEcho(bool on, Chunks& out) override;
  // A GMCP message, when the client agreed to GMCP and wants the package
  // (see Gmcp::Wants).
  void EncodeGmcp(std::string_view package, std::string_view json,
                  Chunks& out) override;
  // Whether EncodeGmcp of the package would send it now.
  bool WantsGmcp(std::string_view package) const override {
    return gmcp_ && gmcp_state_.Wants(package);
  }
  // The player's own choice of colour for this session; it wins over what
  // the terminal type said.
  void SetColour(bool on) override;
  bool Colour() const override;
  // The client's name from TTYPE, or empty.
  std::string ClientName() const override { return term_.Client(); }
  // Ends the compressed stream, if any, so the client sees a clean end.
  // Once, after the last text, before the socket closes.
  void Finish(Chunks& out) override;
  // Ends the compressed stream, if any, cleanly; MCCP2 stays agreed, and
  // Unsuspend, or the new process's Start, begins a new stream with a new
  // start marker, as MCCP2 allows.
  void Suspend(Chunks& out) override;
  void Unsuspend(Chunks& out) override;
  // The state to carry on from; after Suspend, so nothing is compressed.
  State Save() const;

  int Width() const { return width_; }
  // Whether the client has sent a telnet command.
  bool Speaks() const { return speaks_; }
  bool Compressing() const { return compress_.On(); }
  bool PromptMarkEor() const { return eor_; }
  bool SuppressGoAhead() const { return sga_; }
  bool GmcpOn() const { return gmcp_; }
  // Whether the client agreed to UTF-8 (CHARSET), either way round.
  bool Utf8() const { return utf8_; }
  const Terminal& Term() const { return term_; }
  const Gmcp& GmcpState() const { return gmcp_state_; }

 private:
  enum class In : uint8_t {
    kData,
    kCommand,
    kNegotiate,
    kSbOption,
    kSbBody,
    kSbCommand
  };

  // Points output at the last chunk of out for one public call; done()
  // ends it, making compressed output deliverable.
  void begin(Chunks& out) { out_ = &LastChunk(out); }
  void done();
  void feed(std::string_view in, std::string& data);
  void write(std::string_view text);
  // The end mark after a prompt that is not empty: IAC EOR when agreed,
  // else IAC GA for a client that speaks telnet.
  void markPrompt(std::string_view prompt);
  // The side of the option the server (ours) or the client changed.
  void negotiated(bool ours, uint8_t option, bool on);
  // Asks for a change of an option through the Q method.
  void ask(uint8_t verb, uint8_t option);
  void command(uint8_t cmd);
  void negotiate(uint8_t cmd, uint8_t option);
  void subnegotiation();
  void naws(std::string_view body);
  void ttype(std::string_view body);
  void charset(std::string_view body);
  void gmcp(std::string_view body);
  void sendMssp();
  void sendSub(uint8_t option, std::string_view body);
  void charsetRequest();
  void startCompress();
  // Sends bytes as they go on the wire (through the compressor when on).
  void put(std::string_view bytes);
  void putRaw(std::initializer_list<uint8_t> bytes);
  // put with every 255 byte doubled (IAC IAC), as data goes on the wire.
  void putEscaped(std::string_view bytes);

  Settings settings_;
  Negotiation q_;
  std::string* out_ = nullptr;   // of the public call under way
  std::string* data_ = nullptr;  // of the Decode under way

  In in_ = In::kData;
  uint8_t verb_ = 0;         // WILL, WONT, DO or DONT being read
  uint8_t sb_option_ = 0;    // the subnegotiation being read
  std::string sb_;           // its body, at most kMaxSubnegotiation
  bool sb_dropped_ = false;  // it outgrew the limit
  LineEnds lines_;

  bool speaks_ = false;
  int width_ = kDefaultWidth;
  bool eor_ = false;
  bool sga_ = false;
  bool gmcp_ = false;
  bool naws_ = false;
  bool ttype_ = false;
  bool ttype_waiting_ = false;
  bool charset_asked_ = false;    // our REQUEST went out
  bool charset_waiting_ = false;  // and is not answered
  bool echo_off_ = false;         // we asked the client not to echo
  bool echo_agreed_ = false;      // and it agreed (DO ECHO)
  bool utf8_ = false;             // CHARSET agreed on UTF-8
  int colour_choice_ = -1;        // the player's: -1 none, 0 off, 1 on
  bool restored_ = false;         // carries on from a saved State
  bool mccp2_suspended_ = false;  // to offer again
  Terminal term_;
  Gmcp gmcp_state_;
  Compress compress_;
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_TELNET_H_
