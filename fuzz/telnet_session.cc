// A telnet session on fuzzed input: the client's bytes in pieces the input
// picks, interleaved with the server's own writes (text, prompts, echo
// changes, GMCP, colour changes), then the close. What the server sent is
// read back by a reader of its own, written from the protocol and not from
// the layer: the stream is well-formed telnet, every MCCP2 stream inflates
// and has ended at close, every GMCP body is one the server wrote, whole,
// the server sends no more negotiations than the client's and its own give
// cause for, and it asks for the terminal type a bounded number of times.
#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "comms/telnet/telnet.h"
#include "fuzz_support.h"

using namespace tarnway;
using comms::telnet::Telnet;

namespace {

// The protocol's bytes, spelt out here so the reader does not share the
// layer's own table.
constexpr uint8_t kIac = 255, kDont = 254, kWill = 251, kSb = 250, kGa = 249,
                  kSe = 240, kEor = 239, kNop = 241;
constexpr uint8_t kTtype = 24, kMccp2 = 86, kGmcp = 201;
constexpr size_t kMaxTtypeAsks = 8;

constexpr std::string_view kPackages[] = {"Char.Vitals", "Room.Info",
                                          "Comm.Channel"};

// What the reader found in the server's stream.
struct Seen {
  size_t negotiations = 0;
  size_t ttype_asks = 0;
  size_t streams = 0;
  bool open_stream = false;  // compressed when the stream ended
  std::multiset<std::string> gmcp;
};

class Reader {
 public:
  explicit Reader(Seen& seen) : seen_(seen) {}
  ~Reader() {
    if (zon_) inflateEnd(&z_);
  }

  // Reads the whole stream; false with the reason when it is not telnet.
  const char* Read(std::string_view wire) {
    for (size_t i = 0; i < wire.size();) {
      if (!zon_) {
        i += plain(wire.substr(i));
        if (failed_) return failed_;
        continue;
      }
      // Inflate until the stream ends; what follows its end is plain.
      z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(&wire[i]));
      z_.avail_in = static_cast<uInt>(wire.size() - i);
      unsigned char out[4096];
      int rc = Z_OK;
      while (rc == Z_OK && z_.avail_in > 0) {
        z_.next_out = out;
        z_.avail_out = sizeof out;
        rc = inflate(&z_, Z_SYNC_FLUSH);
        inner_.append(reinterpret_cast<char*>(out), sizeof out - z_.avail_out);
      }
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        return "an MCCP2 stream does not inflate";
      }
      i = wire.size() - z_.avail_in;
      if (rc == Z_STREAM_END) {
        inflateEnd(&z_);
        zon_ = false;
      }
      // Commands inside the stream read as they would outside it.
      std::string inner = std::move(inner_);
      inner_.clear();
      for (size_t j = 0; j < inner.size();) {
        j += plain(std::string_view(inner).substr(j), /*inside=*/true);
        if (failed_) return failed_;
      }
    }
    seen_.open_stream = zon_;
    if (!pending_.empty()) return "the stream ends inside a command";
    return nullptr;
  }

 private:
  // Takes bytes until a compression stream starts; returns how many.
  size_t plain(std::string_view in, bool inside = false) {
    size_t i = 0;
    while (i < in.size()) {
      pending_.push_back(in[i++]);
      const size_t n = command();
      if (n == 0) continue;  // a command not finished yet, or data
      if (started_) {
        started_ = false;
        if (inside) {
          failed_ = "a stream started inside a stream";
          return i;
        }
        zon_ = true;
        ++seen_.streams;
        z_ = {};
        inflateInit(&z_);
        return i;
      }
    }
    return i;
  }

  // Consumes pending_ when it is data or a whole command; 0 while a
  // command is unfinished.
  size_t command() {
    const auto b = [this](size_t k) {
      return static_cast<uint8_t>(pending_[k]);
    };
    if (b(0) != kIac) return take();
    if (pending_.size() < 2) return 0;
    const uint8_t cmd = b(1);
    if (cmd == kIac || cmd == kGa || cmd == kEor || cmd == kNop) return take();
    if (cmd >= kWill && cmd <= kDont) {
      if (pending_.size() < 3) return 0;
      ++seen_.negotiations;
      return take();
    }
    if (cmd != kSb) {
      failed_ = "an IAC before a byte that is no command the server sends";
      return take();
    }
    // IAC SB option ... IAC SE, IAC IAC inside for a 0xFF byte.
    const size_t end = pending_.size();
    if (end < 5 || b(end - 2) != kIac || b(end - 1) != kSe) return 0;
    size_t iacs = 0;
    for (size_t k = end - 2; k > 2 && b(k - 1) == kIac; --k) ++iacs;
    if (iacs % 2 == 1) return 0;  // that IAC SE was an escaped 0xFF then SE
    subnegotiation(b(2),
                   unescape(std::string_view(pending_).substr(3, end - 5)));
    return take();
  }

  static std::string unescape(std::string_view body) {
    std::string out;
    for (size_t k = 0; k < body.size(); ++k) {
      out.push_back(body[k]);
      if (static_cast<uint8_t>(body[k]) == kIac) ++k;
    }
    return out;
  }

  void subnegotiation(uint8_t option, const std::string& body) {
    if (option == kMccp2) {
      if (!body.empty()) failed_ = "an MCCP2 start marker with a body";
      started_ = true;
    } else if (option == kTtype) {
      ++seen_.ttype_asks;
    } else if (option == kGmcp) {
      seen_.gmcp.insert(body);
    }
  }

  size_t take() {
    const size_t n = pending_.size();
    pending_.clear();
    return n;
  }

  Seen& seen_;
  std::string pending_;
  std::string inner_;
  z_stream z_{};
  bool zon_ = false;
  bool started_ = false;
  const char* failed_ = nullptr;
};

// Counts the client's negotiations in its bytes, as the reader does.
size_t clientNegotiations(std::string_view in) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < in.size(); ++i) {
    const auto b = static_cast<uint8_t>(in[i]);
    const auto v = static_cast<uint8_t>(in[i + 1]);
    if (b != kIac) continue;
    if (v >= kWill && v <= kDont) {
      ++n;
      i += 2;
    } else {
      ++i;  // IAC IAC and the rest: one pair
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Telnet t(Telnet::Settings{.mssp = [] {
    return comms::telnet::MsspVars{{"NAME", "Fuzz"}};
  }});
  comms::Chunks out;
  t.Start(out);
  std::string client;
  std::set<std::string> gmcp_written;
  size_t echo_calls = 0;
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 6)) {
      case 0:
      case 1: {
        std::string bytes = in.ConsumeRandomLengthString(64);
        client += bytes;
        std::string lines;
        t.Decode(bytes, lines, out);
        break;
      }
      case 2:
        t.EncodeText(in.ConsumeRandomLengthString(64), out);
        break;
      case 3:
        t.EncodePrompted(in.ConsumeRandomLengthString(32), ">", out);
        break;
      case 4:
        ++echo_calls;
        t.EncodeEcho(in.ConsumeBool(), out);
        break;
      case 5: {
        const std::string_view package = in.PickValueInArray(kPackages);
        const std::string json =
            "{\"v\":\"" + in.ConsumeRandomLengthString(16) + "\"}";
        gmcp_written.insert(std::string(package) + " " + json);
        t.EncodeGmcp(package, json, out);
        break;
      }
      default:
        t.SetColour(in.ConsumeBool());
    }
  }
  t.Finish(out);
  std::string wire;
  for (const std::string& chunk : out) wire += chunk;

  Seen seen;
  {
    Reader reader(seen);
    if (const char* fault = reader.Read(wire)) fuzz::Check(false, fault);
  }
  fuzz::Check(!seen.open_stream, "an MCCP2 stream was open at close");
  for (const std::string& body : seen.gmcp) {
    fuzz::Check(gmcp_written.contains(body), "a GMCP body was changed");
  }
  // The offers, an answer to each of the client's negotiations, and the
  // echo changes; the layer's own follow-ups (a refused compression) are
  // few.
  fuzz::Check(
      seen.negotiations <= 16 + clientNegotiations(client) + 2 * echo_calls,
      "more negotiations than anything gave cause for");
  fuzz::Check(seen.ttype_asks <= kMaxTtypeAsks,
              "the terminal type was asked for too often");
  return 0;
}
