// Terminal: what the client said of itself through TTYPE (RFC 1091) with the
// MTTS convention: the first name is the client, the second its terminal
// type, the third "MTTS <bit flags>"; a name repeated means the list ended.
// It decides whether to ask again and whether the client can show colour.
// A plain value owned by its connection's thread.
#ifndef TARNWAY_COMMS_TELNET_TERMINAL_H_
#define TARNWAY_COMMS_TELNET_TERMINAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnway::comms::telnet {

// MTTS bits.
inline constexpr uint32_t kMttsAnsi = 1;
inline constexpr uint32_t kMttsUtf8 = 4;
inline constexpr uint32_t kMttsScreenReader = 64;

class Terminal {
 public:
  // Names longer than this are cut; a client cannot make us keep more.
  static constexpr size_t kMaxName = 64;
  // No client is asked more often than this, whatever it answers.
  static constexpr int kMaxAsks = 4;

  // Records one answer (the bytes after IS). Returns whether to ask again.
  bool Answer(std::string_view name);
  // Counts one SEND. False once kMaxAsks were sent.
  bool Ask();

  const std::string& Client() const { return client_; }
  const std::string& Type() const { return type_; }
  std::optional<uint32_t> Mtts() const { return mtts_; }
  // Whether what the client told says it cannot show ANSI colour: MTTS
  // without the ANSI bit or with the screen reader bit, or terminal "DUMB".
  bool NoColour() const;
  // Whether the list is complete (the last name repeated, or MTTS seen).
  bool Done() const { return done_; }

  // What an earlier process of this server had been told (a reboot): the
  // names, the flags, and whether the list was complete; a complete list
  // is never asked for again.
  void Restore(std::string client, std::string type,
               std::optional<uint32_t> mtts, bool done) {
    client_ = std::move(client);
    type_ = std::move(type);
    mtts_ = mtts;
    done_ = done;
    if (done) asks_ = kMaxAsks;
  }

 private:
  std::string client_;
  std::string type_;
  std::string last_;
  std::optional<uint32_t> mtts_;
  int answers_ = 0;
  int asks_ = 0;
  bool done_ = false;
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_TERMINAL_H_
