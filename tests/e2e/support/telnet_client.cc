/*
 * Received bytes go one way: readSome takes a chunk from the socket, take inflates it while
 * compression is on, and parse runs a state machine that appends text and hands commands to
 * negotiate and subnegotiation. Those two send their replies themselves, so the server gets its
 * answers only while a test is waiting in WaitFor, ReadUntil or ReadUntilClosed. text_ only grows:
 * consumed_ marks how far ReadUntil has gone, and the echo and prompt records are offsets into the
 * same text.
 */
#include "e2e/support/telnet_client.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

namespace tarnway::e2e {
namespace {

// Command bytes. kWont and kDo lie between kWill and kDont, which lets parse recognise the four
// verbs by range.
constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                  kSb = 250, kGa = 249, kSe = 240, kEor = 239;
// Option numbers, a separate space from the commands: kEorOpt is what gets negotiated, kEor the
// command that then marks a prompt.
constexpr uint8_t kSga = 3, kTtype = 24, kEorOpt = 25, kNaws = 31,
                  kCharset = 42, kMssp = 70, kMccp2 = 86, kGmcp = 201;

// Takes ints so that computed values such as w & 0xff fit the braces without a narrowing error;
// zero bytes are kept.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace

TelnetClient::TelnetClient(uint16_t port, Options options)
    : options_(std::move(options)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0)
    throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int err = errno;
    ::close(fd_);
    throw std::system_error(err, std::generic_category(), "connect");
  }
}

TelnetClient::~TelnetClient() {
  // inflating_ is set once inflateInit has succeeded and cleared after inflateEnd at the stream's
  // end, so the zlib state is released once.
  if (inflating_) inflateEnd(&z_);
  if (fd_ >= 0) ::close(fd_);
}

bool TelnetClient::SendRaw(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TelnetClient::SendLine(std::string_view line) {
  std::string out;
  for (char c : line) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == kIac) out.push_back(c);
  }
  out += "\r\n";
  return SendRaw(out);
}

void TelnetClient::sendSub(uint8_t option, std::string_view body) {
  std::string out = bytes({kIac, kSb, option});
  for (char c : body) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == kIac) out.push_back(c);
  }
  out += bytes({kIac, kSe});
  SendRaw(out);
}

void TelnetClient::sendNaws() {
  const int w = options_.width, h = options_.height;
  // Each size is two bytes, high byte first: 300 by 24 goes out as 1, 44, 0, 24. A byte of 255, as
  // in width 255, is doubled by sendSub.
  sendSub(kNaws, bytes({(w >> 8) & 0xff, w & 0xff, (h >> 8) & 0xff, h & 0xff}));
}

bool TelnetClient::Resize(int width) {
  // Kept even when NAWS is not agreed yet, so a later DO NAWS reports the new width.
  options_.width = width;
  if (!us_.contains(kNaws)) return false;
  sendNaws();
  return true;
}

bool TelnetClient::AskMssp() {
  // Forgets the agreement first: negotiate ignores a WILL for an option already in him_, and a
  // WONT answering this DONT finds nothing to erase and so draws no second DONT.
  him_.erase(kMssp);
  return SendRaw(bytes({kIac, kDont, kMssp, kIac, kDo, kMssp}));
}

bool TelnetClient::wantHim(uint8_t option) const {
  switch (option) {
    case kEcho:
    case kSga:
    case kMssp:
    case kCharset:
      return true;
    case kEorOpt:
      return options_.eor;
    case kGmcp:
      return options_.gmcp;
    case kMccp2:
      return options_.mccp2;
    default:
      return false;
  }
}

bool TelnetClient::wantUs(uint8_t option) const {
  switch (option) {
    case kNaws:
      return options_.width > 0;
    case kTtype:
      return !options_.ttypes.empty();
    case kCharset:
      return true;
    default:
      return false;
  }
}

// Answers only changes of state, or two ends could acknowledge each other forever. An offer
// already agreed is ignored, and an unwanted one is refused once: insert().second is false the
// second time. Wanted options are tested before the refused set, so one switched off by WONT or
// DONT can be agreed again.
void TelnetClient::negotiate(uint8_t verb, uint8_t option) {
  switch (verb) {
    case kWill:
      if (him_.contains(option)) return;
      if (wantHim(option)) {
        him_.insert(option);
        SendRaw(bytes({kIac, kDo, option}));
        if (option == kEcho) echo_changes_.emplace_back(text_.size(), true);
        if (option == kGmcp) {
          for (const std::string& m : options_.gmcp_hello) sendSub(kGmcp, m);
        }
      } else if (refused_him_.insert(option).second) {
        SendRaw(bytes({kIac, kDont, option}));
      }
      return;
    case kWont:
      refused_him_.insert(option);
      if (him_.erase(option)) {
        if (options_.acknowledge_wont) SendRaw(bytes({kIac, kDont, option}));
        if (option == kEcho) echo_changes_.emplace_back(text_.size(), false);
      }
      return;
    case kDo:
      if (us_.contains(option)) return;
      if (wantUs(option)) {
        us_.insert(option);
        SendRaw(bytes({kIac, kWill, option}));
        // The size may follow only after WILL has told the server that NAWS is on.
        if (option == kNaws) sendNaws();
      } else if (refused_us_.insert(option).second) {
        SendRaw(bytes({kIac, kWont, option}));
      }
      return;
    case kDont:
      refused_us_.insert(option);
      if (us_.erase(option)) SendRaw(bytes({kIac, kWont, option}));
      return;
  }
}

void TelnetClient::subnegotiation(uint8_t option, const std::string& body) {
  switch (option) {
    case kTtype:
      if (body.size() == 1 && body[0] == 1 && !options_.ttypes.empty()) {
        // The index stops at the last name: with three names, requests one to four use indexes 0,
        // 1, 2 and 2.
        const std::string& name =
            options_.ttypes[std::min(ttype_next_, options_.ttypes.size() - 1)];
        ++ttype_next_;
        // The count form is needed for the leading zero byte, since a "\0" literal would convert
        // to an empty string.
        sendSub(kTtype, std::string(1, '\0') + name);
      }
      return;
    case kCharset:
      if (!body.empty() && body[0] == 1) {
        sendSub(kCharset, std::string(1, '\2') + "UTF-8");
      }
      return;
    case kGmcp: {
      // Splits at the first space, so spaces inside the JSON stay; a message without one is all
      // package, with an empty second part.
      size_t space = body.find(' ');
      gmcp_.emplace_back(body.substr(0, space), space == std::string::npos
                                                    ? ""
                                                    : body.substr(space + 1));
      return;
    }
    case kMssp: {
      mssp_.clear();
      ++mssp_answers_;
      std::string var, val;
      bool in_val = false;
      // Runs one step past the end and reads a 1 there, which stores the last pair. For 1
      // "PLAYERS" 2 "5", ten bytes long, the 2 switches from name to value and step 10 stores
      // PLAYERS = 5. If a variable has several values, the last one stays.
      for (size_t i = 0; i <= body.size(); ++i) {
        uint8_t b = i < body.size() ? static_cast<uint8_t>(body[i]) : 1;
        if (b == 1 || b == 2) {
          if (in_val) mssp_[var] = val;
          if (b == 1) {
            var.clear();
            in_val = false;
          } else {
            val.clear();
            in_val = true;
          }
        } else {
          (in_val ? val : var).push_back(static_cast<char>(b));
        }
      }
      return;
    }
    case kMccp2:
      if (!body.empty() || !him_.contains(kMccp2)) {
        protocol_error_ = "MCCP2 start without agreement";
        return;
      }
      if (inflateInit(&z_) != Z_OK) {
        protocol_error_ = "inflateInit";
        return;
      }
      // take checks this before each byte, so the byte right after this IAC SE is already read as
      // compressed.
      inflating_ = true;
      return;
  }
}

void TelnetClient::parse(uint8_t b) {
  switch (state_) {
    case State::kData:
      if (b == kIac) {
        state_ = State::kIac;
      } else if (cr_ && b == 0) {
        cr_ = false;
      } else {
        cr_ = b == '\r';
        text_.push_back(static_cast<char>(b));
      }
      return;
    case State::kIac:
      // Set first so that a command not handled below is dropped and text resumes after it.
      state_ = State::kData;
      if (b == kIac) {
        text_.push_back(static_cast<char>(b));
      } else if (b >= kWill && b <= kDont) {
        verb_ = b;
        state_ = State::kVerb;
      } else if (b == kSb) {
        state_ = State::kSbOption;
      } else if (b == kEor || b == kGa) {
        marks_.push_back(text_.size());
      }
      return;
    case State::kVerb:
      state_ = State::kData;
      negotiate(verb_, b);
      return;
    case State::kSbOption:
      sb_option_ = b;
      sb_.clear();
      state_ = State::kSb;
      return;
    case State::kSb:
      if (b == kIac) {
        state_ = State::kSbIac;
      } else {
        sb_.push_back(static_cast<char>(b));
      }
      return;
    case State::kSbIac:
      if (b == kSe) {
        state_ = State::kData;
        subnegotiation(sb_option_, sb_);
      } else if (b == kIac) {
        sb_.push_back(static_cast<char>(b));
        state_ = State::kSb;
      } else {
        protocol_error_ = "IAC " + std::to_string(b) + " inside SB";
        state_ = State::kSb;
      }
      return;
  }
}

void TelnetClient::take(std::string_view data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (!inflating_) {
      parse(static_cast<uint8_t>(data[i]));
      continue;
    }
    // Compressed from here on, until the stream ends.
    std::string_view rest = data.substr(i);
    // z_ carries the stream over from one read to the next, so a chunk may end anywhere in it.
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
    z_.avail_in = static_cast<uInt>(rest.size());
    compressed_in_ += rest.size();
    std::string out;
    int rc = Z_OK;
    while (z_.avail_in > 0 && rc == Z_OK) {
      unsigned char chunk[4096];
      z_.next_out = chunk;
      z_.avail_out = sizeof chunk;
      rc = inflate(&z_, Z_SYNC_FLUSH);
      out.append(reinterpret_cast<char*>(chunk), sizeof chunk - z_.avail_out);
      if (rc == Z_BUF_ERROR && z_.avail_out != 0) rc = Z_OK;
    }
    // Input left over lies beyond the stream's end and is not counted as compressed: if 95 bytes
    // went in and 10 remain, compressed_in_ grows by 85 and the 10 are parsed as plain telnet.
    size_t left = z_.avail_in;
    compressed_in_ -= left;
    inflated_out_ += out.size();
    if (rc == Z_STREAM_END) {
      inflateEnd(&z_);
      inflating_ = false;
      stream_ended_ = true;
    } else if (rc != Z_OK) {
      protocol_error_ = "inflate failed";
      return;
    }
    // The inflated bytes are telnet, read as plain bytes; what followed the
    // stream's end is plain too.
    const bool still = inflating_;
    inflating_ = false;
    take(out);
    inflating_ = still;
    if (!still) take(rest.substr(rest.size() - left));
    return;
  }
}

bool TelnetClient::readSome(std::chrono::steady_clock::time_point until) {
  if (peer_closed_) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int r = ::poll(&p, 1, static_cast<int>(left.count()));
  if (r <= 0) return false;
  char buf[8192];
  ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n <= 0) {
    // Nothing was read but the connection stands, so true makes WaitFor test its condition and try
    // again.
    if (n < 0 && errno == EINTR) return true;
    peer_closed_ = true;
    return false;
  }
  wire_bytes_ += static_cast<size_t>(n);
  take(std::string_view(buf, static_cast<size_t>(n)));
  return true;
}

std::optional<std::string> TelnetClient::ReadUntil(std::string_view text,
                                                   Deadline deadline) {
  size_t at = std::string::npos;
  bool found = WaitFor(
      [&] {
        // Each search starts again at consumed_, which finds a text split between reads. Nothing
        // is erased, as that would shift the recorded offsets. With consumed_ 10 and a 4-byte text
        // found at 25, 19 bytes are returned and consumed_ becomes 29.
        at = text_.find(text, consumed_);
        return at != std::string::npos;
      },
      deadline);
  if (!found) return std::nullopt;
  std::string got = text_.substr(consumed_, at + text.size() - consumed_);
  consumed_ = at + text.size();
  return got;
}

bool TelnetClient::ReadUntilClosed(Deadline deadline) {
  // The read that sees the close returns false, but WaitFor tests the condition once more and so
  // reports true.
  return WaitFor([&] { return peer_closed_; }, deadline);
}

}  // namespace tarnway::e2e
