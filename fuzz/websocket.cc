// A game WebSocket on any bytes from a client: an opened server socket with
// the game's options (Beast's frame reader) hands each message to
// AppendFrameLines, as the transport does. The first byte picks whether the
// rest goes on the wire as it is, or describes frames a client builds
// (line messages, bare text and binary frames, fragments with pings between
// them, resume tokens, other messages, a close), whose lines must then
// arrive exactly.
// Either way every message is within the limit, the line bytes never
// outgrow it, and reading ends. The output side runs on the same bytes:
// what WsPresentation encodes, cut anywhere, splits into the same frames,
// each a JSON message that gives back exactly the text laid out.
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "comms/presentation.h"
#include "fuzz_support.h"
#include "has/resume_line.h"
#include "text/strings.h"
#include "web/http.h"
#include "web/ws_frames.h"
#include "web/ws_presentation.h"
#include "web/ws_socket_options.h"

using namespace tarnway;
using namespace tarnway::web;

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using json = nlohmann::ordered_json;

// Reads the fuzzer's bytes in order; past the end every byte is 0.
class Bytes {
 public:
  explicit Bytes(std::string_view s) : s_(s) {}
  bool Empty() const { return s_.empty(); }
  uint8_t Byte() {
    if (s_.empty()) return 0;
    auto b = static_cast<uint8_t>(s_.front());
    s_.remove_prefix(1);
    return b;
  }
  std::string_view Take(size_t n) {
    std::string_view part = s_.substr(0, n);
    s_.remove_prefix(part.size());
    return part;
  }

 private:
  std::string_view s_;
};

// One frame as a client sends it: masked with `key`.
std::string clientFrame(uint8_t opcode, std::string_view payload, bool fin,
                        uint32_t key) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | opcode);
  uint64_t n = payload.size();
  if (n < 126) {
    f += static_cast<char>(0x80 | n);
  } else {
    f += static_cast<char>(0x80 | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 0xff);
  }
  char mask[4];
  for (int i = 0; i < 4; ++i) mask[i] = static_cast<char>(key >> (24 - 8 * i));
  f.append(mask, 4);
  for (size_t i = 0; i < payload.size(); ++i) f += payload[i] ^ mask[i % 4];
  return f;
}

// Text as a browser holds it: what is not UTF-8 becomes U+FFFD.
std::string asUnicode(std::string_view s) {
  return json::parse(json(std::string(s))
                         .dump(-1, ' ', false, json::error_handler_t::replace))
      .get<std::string>();
}

std::string withoutLineFeeds(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '\n') out += c;
  }
  return out;
}

// A typed line arrives without one CR at its end, and without the resume
// mark at its start (no typed line passes for the resume line).
std::string arrived(std::string line) {
  if (line.ends_with('\r')) line.pop_back();
  while (line.starts_with(has::kResumeMark)) {
    line.erase(0, has::kResumeMark.size());
  }
  return line;
}

// The token a resume message gives the resume line: the text when it is a
// short run of printable ASCII, none otherwise.
std::string resumeToken(const std::string& token) {
  if (token.size() > kMaxResumeToken) return "";
  for (char c : token) {
    if (c <= ' ' || c >= 127) return "";
  }
  return token;
}

// A server socket of a game connection, opened, reading what the client
// sends, read_size bytes at a time.
struct GameSocket {
  boost::asio::io_context io;
  websocket::stream<beast::test::stream> ws{io};
  beast::test::stream client{io};

  explicit GameSocket(size_t read_size) {
    ws.next_layer().connect(client);
    SetGameSocketOptions(ws);
    Request req(http::verb::get, "/ws", 11);
    req.set(http::field::host, "x");
    req.set(http::field::connection, "Upgrade");
    req.set(http::field::upgrade, "websocket");
    req.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    req.set(http::field::sec_websocket_version, "13");
    beast::error_code ec;
    ws.accept(req, ec);
    fuzz::Check(!ec, "the handshake failed");
    ws.next_layer().read_size(read_size);
  }

  // The line bytes of every message in `wire`, and the error reading ended
  // with.
  std::string Read(std::string_view wire, beast::error_code& ec) {
    ws.next_layer().append(beast::string_view(wire.data(), wire.size()));
    ws.next_layer().close_remote();
    std::string in;
    for (size_t messages = 0;; ++messages) {
      fuzz::Check(messages <= wire.size(), "reading does not end");
      beast::flat_buffer frame;
      ws.read(frame, ec);
      if (ec) return in;
      std::string payload = beast::buffers_to_string(frame.data());
      fuzz::Check(payload.size() <= kMaxWsMessage, "a message over the limit");
      size_t before = in.size();
      // As the transport does: a resume token counts before typed lines.
      AppendFrameLines(payload, in, in.empty());
      fuzz::Check(in.size() - before <= payload.size() + 1,
                  "a message's lines outgrew it");
      fuzz::Check(in.size() == before || in.ends_with('\n'),
                  "a message's lines are not ended");
    }
  }
};

// Frames a client builds from the bytes, with the line bytes they must
// give; ends with a close frame unless the bytes asked for one earlier.
struct Script {
  std::string wire;
  std::string lines;
  bool closed = false;
};

Script script(Bytes in) {
  Script s;
  while (!in.Empty() && !s.closed) {
    const uint8_t kind = in.Byte();
    const uint32_t key = kind * 0x01010101u ^ 0x5a3c96e1u;
    std::string_view payload = in.Take(in.Byte());
    switch (kind & 7) {
      case 0:
      case 1: {  // a typed line, as the browser client sends it
        std::string line = asUnicode(withoutLineFeeds(payload));
        json j;
        j["t"] = "line";
        j["d"] = line;
        std::string message = j.dump();
        if (kind & 8) {
          // In two fragments, maybe with a ping between them.
          size_t cut = (kind >> 4) % (message.size() + 1);
          s.wire += clientFrame(0x1, message.substr(0, cut), false, key);
          if (kind & 0x40) s.wire += clientFrame(0x9, "ping", true, key);
          s.wire += clientFrame(0x0, message.substr(cut), true, ~key);
        } else {
          s.wire += clientFrame(0x1, message, true, key);
        }
        s.lines += arrived(line) + "\n";
        break;
      }
      case 2:
      case 3: {  // what a bare tool sends: the text itself, or binary
        const bool text = (kind & 7) == 2;
        std::string line = withoutLineFeeds(payload);
        if (text) line = asUnicode(line);
        // Only a JSON object (maybe after white space or a byte order
        // mark) is read as a message.
        if (!line.empty() &&
            (std::string_view(" \t\r{\xef").find(line.front()) !=
             std::string_view::npos)) {
          line.insert(0, "x");
        }
        s.wire += clientFrame(text ? 0x1 : 0x2, line, true, key);
        s.lines += arrived(line) + "\n";
        break;
      }
      case 4:  // a ping or a pong: no line
        s.wire += clientFrame((kind & 8) ? 0x9 : 0xa, payload.substr(0, 125),
                              true, key);
        break;
      case 5: {
        json j;
        j["t"] = "gmcp";
        if (kind & 8) {
          // A resume token: the resume line, while nothing was typed.
          std::string token = asUnicode(payload);
          j["p"] = (kind & 0x10) ? "core.resume" : "Core.Resume";
          j["d"] = {{"token", token}};
          if (s.lines.empty()) {
            s.lines +=
                std::string(has::kResumeMark) + resumeToken(token) + "\n";
          }
        } else {
          // A message of another type: no line.
          std::string package = asUnicode(payload);
          if (text::ToUpper(package) == "CORE.RESUME") package += "x";
          j["p"] = package;
        }
        s.wire += clientFrame(0x1, j.dump(), true, key);
        break;
      }
      case 6: {  // several lines in one message
        std::string text = asUnicode(payload);
        json j;
        j["t"] = "line";
        j["d"] = text;
        s.wire += clientFrame(0x1, j.dump(), true, key);
        // Split at line feeds; one final line feed ends the last line.
        std::string_view rest = text;
        if (rest.ends_with('\n')) rest.remove_suffix(1);
        while (true) {
          size_t nl = rest.find('\n');
          s.lines += arrived(std::string(rest.substr(0, nl))) + "\n";
          if (nl == std::string_view::npos) break;
          rest.remove_prefix(nl + 1);
        }
        break;
      }
      case 7:
        s.closed = true;
        break;
    }
  }
  s.wire += clientFrame(0x8, "\x03\xe8", true, 0x01020304);
  return s;
}

// What the presentation encodes for the text: one message a chunk, which
// the transport sends as one frame each.
void checkOutput(std::string_view text, bool colour) {
  WsPresentation p;
  p.SetColour(colour);
  comms::Chunks whole;
  p.EncodePrompted(text, text.substr(0, 12), whole);
  p.EncodeEcho(false, whole);
  p.EncodeGmcp("Char.Vitals", text, whole);

  // Laid out as the presentation lays out WebSocket text: unfolded.
  comms::TextSettings settings = WsPresentation::kUnfolded;
  settings.colour = colour;
  std::string laid_text, laid_prompt;
  comms::LayOut(text, settings, laid_text);
  comms::LayOut(text.substr(0, 12), settings, laid_prompt);
  std::vector<json> want;
  if (!laid_text.empty()) {
    want.push_back({{"t", "text"}, {"d", asUnicode(laid_text)}});
  }
  want.push_back({{"t", "prompt"}, {"d", asUnicode(laid_prompt)}});
  want.push_back({{"t", "echo"}, {"d", false}});
  if (text.empty()) {
    want.push_back({{"t", "gmcp"}, {"p", "Char.Vitals"}});
  } else if (json body = json::parse(text, nullptr, false);
             !body.is_discarded()) {
    want.push_back({{"t", "gmcp"}, {"p", "Char.Vitals"}, {"d", body}});
  }

  fuzz::Check(whole.size() == want.size(), "frames went missing or came in");
  for (size_t i = 0; i < whole.size(); ++i) {
    json got = json::parse(whole[i], nullptr, false);
    if (got != want[i]) {
      fuzz::CheckEqual(whole[i], want[i].dump(), "a frame is not its message");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  static constexpr size_t kReadSizes[] = {1, 2, 5, 13, 64, 300, 4096, 70000};
  const size_t read_size = kReadSizes[(flags >> 1) & 7];

  GameSocket socket(read_size);
  beast::error_code ec;
  if (flags & 1) {
    Script s = script(Bytes(rest));
    std::string lines = socket.Read(s.wire, ec);
    fuzz::CheckEqual(lines, s.lines, "the lines sent are not the lines read");
    fuzz::Check(ec == websocket::error::closed, "the close was not seen");
  } else {
    socket.Read(rest, ec);
  }
  checkOutput(rest, (flags & 0x10) != 0);
  return 0;
}
