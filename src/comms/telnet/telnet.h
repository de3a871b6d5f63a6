// Telnet: the telnet layer of one connection, between the socket's bytes and
// the line reader (input) and between the text written to a player and the
// socket (output). It holds no socket: Feed takes what was received and gives
// the data bytes for the line reader and the events the connection may act
// on; everything to send (option replies as well as text) collects in one
// output buffer, taken with TakeOutput after each call.
//
// Options are negotiated with the Q method of RFC 1143 (libtelnet), so that
// no negotiation loops and every option the server does not support is
// refused. Offered at Start: EOR, MSSP, GMCP, MCCP2 and CHARSET (WILL), TTYPE
// and NAWS (DO). Accepted when asked: SGA. ECHO only on SetEcho, sent on
// every change without waiting for acknowledgements (clients skip them). A
// client that never sends a telnet command gets only the offers, then the text
// as it always was: no prompt marks, no echo changes.
//
// Not thread-safe: the connection serialises every call (its own thread or
// its output lock).
//
//   Telnet t(settings);
//   t.Start();
//   std::string data;
//   auto events = t.Feed(received, data);   // data: lines for the reader
//   t.WritePrompted(answer, ">");
//   send(t.TakeOutput());
#ifndef TARNWAY_COMMS_TELNET_TELNET_H_
#define TARNWAY_COMMS_TELNET_TELNET_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/telnet/compress.h"
#include "comms/telnet/gmcp.h"
#include "comms/telnet/line_ends.h"
#include "comms/telnet/mssp.h"
#include "comms/telnet/terminal.h"

struct telnet_t;
union telnet_event_t;

namespace tarnway::comms::telnet {

// Something the client did that the connection may want to know.
struct Event {
  enum class Kind : uint8_t {
    kWidth,        // NAWS: width is the new (clamped) fold width
    kTerminal,     // the TTYPE list ended: see Telnet::Term()
    kGmcp,         // a GMCP message: text is the package, json its data
    kDiscardLine,  // interrupt, abort output or erase line: the line being
                   // typed was dropped
    kTimingMark,   // DO TIMING-MARK was answered
    kCompress,     // MCCP2 started (on) or ended (off)
    kCharset,      // the client accepted UTF-8 (on) or refused it (off)
  };
  Kind kind;
  int width = 0;
  bool on = false;
  std::string text;
  std::string json;
};

class Telnet {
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

  explicit Telnet(Settings settings = {});
  ~Telnet();
  Telnet(const Telnet&) = delete;
  Telnet& operator=(const Telnet&) = delete;

  // Queues the offers. Once, before anything else is sent.
  void Start();

  // Takes received bytes. Appends to data the bytes for the line reader:
  // commands and subnegotiations removed, IAC IAC as one 0xFF byte, every
  // line end normalised (see LineEnds); the caller wipes data after use.
  // Returns what happened, in order. Replies are queued for TakeOutput.
  std::vector<Event> Feed(std::string_view in, std::string& data);

  // Queues text: colour removed when off, folded at Width() with CR LF, IAC
  // doubled, compressed when MCCP2 is on. Empty text queues nothing.
  void Write(std::string_view text);
  // Queues text and prompt as one Write, then marks the prompt's end: IAC
  // EOR when agreed, else IAC GA for a client that speaks telnet.
  void WritePrompted(std::string_view text, std::string_view prompt);
  // Off asks the client not to echo (WILL ECHO), around a password; on
  // takes that back (WONT ECHO) and, when the client had agreed, sends a
  // line end, since the user's Enter was not shown. Only for a client that
  // speaks telnet; on without an earlier off does nothing.
  void SetEcho(bool on);
  // Queues a GMCP message when the client agreed to GMCP and wants the
  // package (see Gmcp::Wants). Returns whether it was queued.
  bool SendGmcp(std::string_view package, std::string_view json);
  // Whether SendGmcp of the package would queue it now.
  bool WantsGmcp(std::string_view package) const {
    return gmcp_ && gmcp_state_.Wants(package);
  }
  // The player's own choice of colour for this session; it wins over what
  // the terminal type said.
  void SetColour(bool on);
  // Ends the compressed stream, if any, so the client sees a clean end.
  // Call once, after the last Write, before the socket closes.
  void Close();

  // Moves out everything queued to send.
  std::string TakeOutput();
  // Bytes queued to send.
  size_t Queued() const { return out_.size(); }

  int Width() const { return width_; }
  bool Colour() const;
  // Whether the client has sent a telnet command.
  bool Speaks() const { return speaks_; }
  bool Compressing() const { return compress_.On(); }
  bool PromptMarkEor() const { return eor_; }
  bool SuppressGoAhead() const { return sga_; }
  bool GmcpOn() const { return gmcp_; }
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

  static void onEvent(telnet_t* t, telnet_event_t* ev, void* self);
  void negotiated(int type, uint8_t option);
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
  // Queues bytes as they go on the wire (through the compressor when on).
  void put(std::string_view bytes);
  void putRaw(std::initializer_list<uint8_t> bytes);
  // Ends a public call: makes compressed output deliverable.
  void flush() { compress_.Flush(out_); }
  void emit(Event e) { events_.push_back(std::move(e)); }

  Settings settings_;
  telnet_t* telnet_ = nullptr;
  std::string out_;
  std::vector<Event> events_;    // of the Feed under way
  std::string* data_ = nullptr;  // of the Feed under way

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
  int colour_choice_ = -1;        // the player's: -1 none, 0 off, 1 on
  Terminal term_;
  Gmcp gmcp_state_;
  Compress compress_;
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_TELNET_H_
