// A scripted telnet client for end-to-end tests, written from the RFCs and
// the MUD conventions independently of the server's telnet layer: it
// answers the server's offers as configured (the Q method: an answer only
// when a state changes), sends its window size and terminal types, inflates
// MCCP2, and keeps what the server sent apart: the text, the prompt marks,
// the echo state at each point of the text, GMCP and MSSP. Owned by one
// thread.
//
//   TelnetClient c(port, {.width = 60});
//   c.ReadUntil(kAccountAsk);
//   c.SendLine("1");
#ifndef TARNWAY_E2E_SUPPORT_TELNET_CLIENT_H_
#define TARNWAY_E2E_SUPPORT_TELNET_CLIENT_H_

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnway::e2e {

class TelnetClient {
 public:
  using Deadline = std::chrono::milliseconds;
  static constexpr Deadline kDefaultDeadline = std::chrono::seconds(10);

  struct Options {
    // NAWS width and height; width 0 refuses NAWS.
    int width = 0;
    int height = 24;
    // The names TTYPE answers with, in turn, the last one repeated; empty
    // refuses TTYPE.
    std::vector<std::string> ttypes = {"E2ECLIENT", "XTERM", "MTTS 137"};
    bool mccp2 = false;
    bool gmcp = true;
    bool eor = true;
    // GMCP sent once GMCP is agreed (Core.Hello, Core.Supports.Set ...).
    std::vector<std::string> gmcp_hello = {};
    // Whether a WONT is acknowledged with DONT; tintin++ does not.
    bool acknowledge_wont = true;
  };

  // Connects to 127.0.0.1:port; throws std::system_error on failure.
  TelnetClient(uint16_t port, Options options);
  ~TelnetClient();
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;

  // Sends the line with CR LF, 0xFF doubled.
  bool SendLine(std::string_view line);
  // Sends bytes as they are.
  bool SendRaw(std::string_view bytes);
  // A new window width (NAWS), when NAWS is agreed.
  bool Resize(int width);
  // Asks the server for its MSSP variables (DONT then DO again).
  bool AskMssp();

  // Waits until `text` has arrived in the text (telnet removed) after what
  // earlier reads consumed; returns the text up to and including it.
  std::optional<std::string> ReadUntil(std::string_view text,
                                       Deadline deadline = kDefaultDeadline);
  // Waits until the condition holds on what arrived (it is tested after
  // every read). False at the deadline or when the server closed first.
  template <typename F>
  bool WaitFor(F condition, Deadline deadline = kDefaultDeadline) {
    auto until = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
      if (!readSome(until)) return condition();
    }
    return true;
  }
  // Reads until the server closes the connection; false at the deadline.
  bool ReadUntilClosed(Deadline deadline = kDefaultDeadline);

  // All text received so far (consumed or not).
  const std::string& Text() const { return text_; }
  // Whether the server has agreed to echo (WILL ECHO): the user's typing is
  // hidden.
  bool ServerEchoes() const { return him_.contains(kEcho); }
  // Whether the server now holds the option on its side (WILL x agreed).
  bool ServerWill(uint8_t option) const { return him_.contains(option); }
  // The text offsets at which the echo state changed, with the new state
  // (true: hidden).
  const std::vector<std::pair<size_t, bool>>& EchoChanges() const {
    return echo_changes_;
  }
  // The text offsets at which a prompt mark (EOR or GA) came.
  const std::vector<size_t>& PromptMarks() const { return marks_; }
  // Received GMCP messages: package and JSON, in order.
  const std::vector<std::pair<std::string, std::string>>& Gmcp() const {
    return gmcp_;
  }
  // The last MSSP answer: variable -> value.
  const std::map<std::string, std::string>& Mssp() const { return mssp_; }
  int MsspAnswers() const { return mssp_answers_; }
  // Compressed bytes read, and the bytes they inflated to.
  size_t CompressedBytes() const { return compressed_in_; }
  size_t InflatedBytes() const { return inflated_out_; }
  bool Compressing() const { return inflating_; }
  bool CompressionEnded() const { return stream_ended_; }
  // Raw bytes read from the socket, all of them.
  size_t WireBytes() const { return wire_bytes_; }
  bool PeerClosed() const { return peer_closed_; }
  // Whether anything broke the protocol (an inflate error, a bad sequence).
  const std::string& ProtocolError() const { return protocol_error_; }

  static constexpr uint8_t kEcho = 1;

 private:
  bool readSome(std::chrono::steady_clock::time_point until);
  void take(std::string_view bytes);  // after decompression
  void parse(uint8_t b);
  void negotiate(uint8_t verb, uint8_t option);
  void subnegotiation(uint8_t option, const std::string& body);
  bool wantHim(uint8_t option) const;
  bool wantUs(uint8_t option) const;
  void sendSub(uint8_t option, std::string_view body);
  void sendNaws();

  Options options_;
  int fd_ = -1;
  std::string text_;
  size_t consumed_ = 0;
  std::set<uint8_t> him_;          // the server's options on
  std::set<uint8_t> us_;           // ours on
  std::set<uint8_t> refused_him_;  // told DONT, so not again
  std::set<uint8_t> refused_us_;
  std::vector<std::pair<size_t, bool>> echo_changes_;
  std::vector<size_t> marks_;
  std::vector<std::pair<std::string, std::string>> gmcp_;
  std::map<std::string, std::string> mssp_;
  int mssp_answers_ = 0;
  size_t ttype_next_ = 0;

  enum class State { kData, kIac, kVerb, kSbOption, kSb, kSbIac };
  State state_ = State::kData;
  uint8_t verb_ = 0;
  uint8_t sb_option_ = 0;
  std::string sb_;
  bool cr_ = false;  // a CR came: a NUL after it is no text

  bool inflating_ = false;
  bool stream_ended_ = false;
  z_stream z_{};
  size_t compressed_in_ = 0;
  size_t inflated_out_ = 0;
  size_t wire_bytes_ = 0;
  bool peer_closed_ = false;
  std::string protocol_error_;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TELNET_CLIENT_H_
