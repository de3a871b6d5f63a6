// Helpers of the telnet layer's tests: byte strings written with the
// protocol's names, and a client's side of the conversation that feeds the
// layer whole or a byte at a time.
#ifndef TARNWAY_TESTS_COMMS_TELNET_WIRE_H_
#define TARNWAY_TESTS_COMMS_TELNET_WIRE_H_

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "comms/telnet/codes.h"
#include "comms/telnet/telnet.h"

namespace tarnway::comms::telnet {

// Bytes from numbers and text pieces: Wire({kIac, kWill, 1}) + "abc".
inline std::string Wire(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

inline std::string Neg(uint8_t verb, uint8_t option) {
  return Wire({kIac, verb, option});
}
inline std::string Sub(uint8_t option, std::string_view body) {
  return Wire({kIac, kSb, option}) + std::string(body) + Wire({kIac, kSe});
}

// What the layer offers when the connection opens.
inline std::string Offers() {
  return Neg(kWill, kOptEor) + Neg(kWill, kOptMssp) + Neg(kWill, kOptGmcp) +
         Neg(kWill, kOptMccp2) + Neg(kWill, kOptCharset) + Neg(kDo, kOptTtype) +
         Neg(kDo, kOptNaws);
}

// A Telnet called as its connection calls it, keeping every byte it sent
// (replies and text, in order) for TakeOutput, so a test compares the wire.
class TestTelnet : public Telnet {
 public:
  using Telnet::Start;
  using Telnet::Telnet;

  void Start() { Start(chunks_); }
  // Decode, keeping the replies.
  void Feed(std::string_view in, std::string& data) {
    Decode(in, data, chunks_);
  }
  void Write(std::string_view text) { EncodeText(text, chunks_); }
  void WritePrompted(std::string_view text, std::string_view prompt) {
    EncodePrompted(text, prompt, chunks_);
  }
  void SetEcho(bool on) { EncodeEcho(on, chunks_); }
  // Whether anything was sent.
  bool SendGmcp(std::string_view package, std::string_view json) {
    const size_t before = bytes();
    EncodeGmcp(package, json, chunks_);
    return bytes() != before;
  }
  void Close() { Finish(chunks_); }

  // Everything sent since the last call.
  std::string TakeOutput() {
    std::string out;
    for (const std::string& chunk : chunks_) out += chunk;
    chunks_.clear();
    return out;
  }

 private:
  size_t bytes() const {
    size_t n = 0;
    for (const std::string& chunk : chunks_) n += chunk.size();
    return n;
  }

  Chunks chunks_;
};

// What one feeding gave.
struct Fed {
  std::string data;
  std::string sent;
};

// Feeds in whole, or one byte per Decode when split.
inline Fed FeedAll(TestTelnet& t, std::string_view in, bool split = false) {
  Fed got;
  if (!split) {
    t.Feed(in, got.data);
  } else {
    for (char c : in) t.Feed(std::string_view(&c, 1), got.data);
  }
  got.sent = t.TakeOutput();
  return got;
}

// A zlib inflater for the server's MCCP2 stream.
class Inflater {
 public:
  Inflater() { inflateInit(&z_); }
  ~Inflater() { inflateEnd(&z_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates in; false on a zlib error. Sets Ended() at the stream's end.
  bool Put(std::string_view in, std::string& out) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    while (z_.avail_in > 0 && !ended_) {
      unsigned char chunk[4096];
      z_.next_out = chunk;
      z_.avail_out = sizeof chunk;
      int rc = inflate(&z_, Z_SYNC_FLUSH);
      out.append(reinterpret_cast<char*>(chunk), sizeof chunk - z_.avail_out);
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return false;
      } else if (rc == Z_BUF_ERROR && z_.avail_out != 0) {
        break;
      }
    }
    return true;
  }
  bool Ended() const { return ended_; }
  // Input bytes after the stream's end.
  size_t Left() const { return z_.avail_in; }

 private:
  z_stream z_{};
  bool ended_ = false;
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_TESTS_COMMS_TELNET_WIRE_H_
