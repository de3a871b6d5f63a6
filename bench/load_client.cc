// The simulated player's steps. Account creation follows the dialogue's
// prompts; in the game every answer of the player's own command ends one
// timed command and sends the next, so each client keeps exactly one
// command in flight (a closed loop).
#include "load_client.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace tarnway::bench {
namespace {

// Caps the failure texts a tally keeps, both when a client fails and when tallies merge; the
// failed count itself has no such limit.
constexpr size_t kMaxFailures = 5;
constexpr size_t kExcerpt = 160;

// Items of the bundled world worth trying to pick up or examine; in other
// worlds they are simply not found, which is a command all the same.
constexpr std::array<std::string_view, 20> kNouns = {
    "APPLE", "CANDLE", "CLOAK", "SCARF", "ROPE",  "AXE",  "TROUT",
    "CREEL", "FLOAT",  "PICK",  "SHARD", "TOKEN", "RING", "CAP",
    "BOOTS", "LEDGER", "SIGN",  "BELL",  "STONE", "BOARD"};
constexpr std::array<std::string_view, 10> kDirections = {
    "N", "S", "E", "W", "NE", "NW", "SE", "SW", "U", "D"};
constexpr std::array<std::string_view, 8> kWords = {
    "the", "tarn", "is", "cold", "today", "where", "fell", "road"};

// Text without escape sequences and line ends, cut short, for reports.
std::string excerpt(std::string_view bytes) {
  // Turns "\x1b[31mNo.\r\nTry" into "No. Try": the inner loop stops on the 'm' and the outer step
  // passes it, and since a space is added only after a non-space, CR LF gives one space and
  // leading line ends give none.
  std::string out;
  for (size_t i = 0; i < bytes.size() && out.size() < kExcerpt; ++i) {
    if (bytes[i] == '\x1b') {
      while (i < bytes.size() && bytes[i] != 'm') ++i;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += bytes[i];
    }
  }
  return out;
}

}  // namespace

std::string WsCodec::Upgrade(std::string_view host) {
  // The key is fixed: the tool trusts the server it measures, and checks
  // only the status line.
  return "GET /ws HTTP/1.1\r\nHost: " + std::string(host) +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Version: 13\r\n\r\n";
}

// Wraps the line as {"t":"line","d":...} in one masked frame, since WebSocket frames from a client
// must be masked. The JSON dump escapes quotes and control characters, so the length is taken from
// the payload and not from the line.
std::string WsCodec::LineFrame(std::string_view line, uint32_t mask) {
  nlohmann::json j;
  j["t"] = "line";
  j["d"] = std::string(line);
  std::string payload = j.dump();
  std::string frame;
  frame.push_back(static_cast<char>(0x81));  // final text frame
  size_t n = payload.size();
  if (n < 126) {
    // The high bit says that a mask key follows. Lengths up to 125 fit in the other seven bits;
    // from 126 on, the marker 126 announces two length bytes, high byte first, so 300 is sent as
    // 0x01 0x2c.
    frame.push_back(static_cast<char>(0x80 | n));
  } else {
    frame.push_back(static_cast<char>(0x80 | 126));
    frame.push_back(static_cast<char>(n >> 8));
    frame.push_back(static_cast<char>(n & 0xff));
  }
  char key[4] = {static_cast<char>(mask >> 24), static_cast<char>(mask >> 16),
                 static_cast<char>(mask >> 8), static_cast<char>(mask)};
  frame.append(key, 4);
  // The key repeats every four bytes, so payload byte 5 is XORed with key[1]; the receiver undoes
  // it with the same operation.
  for (size_t i = 0; i < n; ++i) frame.push_back(payload[i] ^ key[i % 4]);
  return frame;
}

// Takes bytes cut at any point and appends the text of each complete frame to `text`. What is
// incomplete stays in pending_ for the next call, and true only means that the stream may go on,
// not that text came out. False ends the connection, with the reason in `error`.
bool WsCodec::Feed(std::string_view bytes, std::string* text,
                   std::string* error) {
  pending_.append(bytes);
  if (!upgraded_) {
    size_t end = pending_.find("\r\n\r\n");
    if (end == std::string::npos) return true;
    if (!pending_.starts_with("HTTP/1.1 101")) {
      *error = "upgrade refused: " + pending_.substr(0, pending_.find('\r'));
      return false;
    }
    // Only the response head goes; frames that arrived in the same read stay in pending_ and are
    // decoded below.
    pending_.erase(0, end + 4);
    upgraded_ = true;
  }
  size_t at = 0;
  while (pending_.size() - at >= 2) {
    auto byte = [&](size_t i) {
      return static_cast<uint8_t>(pending_[at + i]);
    };
    uint8_t opcode = byte(0) & 0x0f;
    if ((byte(1) & 0x80) != 0) {
      *error = "masked frame from the server";
      return false;
    }
    uint64_t n = byte(1) & 0x7f;
    size_t header = 2;
    if (n == 126 || n == 127) {
      size_t len_bytes = n == 126 ? 2 : 8;
      // The extended length has not fully arrived. Leaving `at` on the start of the frame makes
      // the next call read its header again.
      if (pending_.size() - at < 2 + len_bytes) break;
      n = 0;
      // The length is big-endian: bytes 0x01 and 0x2c give 1 * 256 + 44 = 300.
      for (size_t i = 0; i < len_bytes; ++i) n = n << 8 | byte(2 + i);
      header += len_bytes;
    }
    // The header is known to be complete here, so the subtraction cannot wrap below zero.
    if (pending_.size() - at - header < n) break;
    std::string_view payload(pending_.data() + at + header,
                             static_cast<size_t>(n));
    // `payload` stays valid because pending_ is not changed inside the loop. Moving `at` before
    // the opcode is checked lets each `continue` below go on with the next frame.
    at += header + static_cast<size_t>(n);
    if (opcode == 0x8) {
      *error = "closed by server";
      return false;
    }
    if (opcode != 0x1) continue;  // pings and the like carry no text
    // With exceptions off, bad JSON gives a discarded value, which is not an object and is skipped
    // like other unknown messages.
    auto j = nlohmann::json::parse(payload, nullptr, false);
    if (!j.is_object()) continue;
    std::string t = j.value("t", "");
    if ((t == "text" || t == "prompt") && j.contains("d") &&
        j["d"].is_string()) {
      text->append(j["d"].get<std::string>());
    }
  }
  // Erasing once after the loop saves moving the rest of the buffer for every frame.
  pending_.erase(0, at);
  return true;
}

// Hands out one write, up to and including its prompt end, and leaves what follows for the next
// call. scanned_ remembers how far the search got, so a long answer in many pieces is not searched
// from the start each time. With a six-byte prompt end and 100 bytes pending, the next search
// starts at 95, as a match further back would have been found.
bool WriteSplitter::Next(std::string* write) {
  size_t at = pending_.find(kPromptEnd, scanned_);
  if (at == std::string::npos) {
    // The prompt may have arrived in part; look at its start again.
    scanned_ = pending_.size() < kPromptEnd.size()
                   ? 0
                   : pending_.size() - kPromptEnd.size() + 1;
    return false;
  }
  size_t end = at + kPromptEnd.size();
  write->assign(pending_, 0, end);
  pending_.erase(0, end);
  scanned_ = 0;
  return true;
}

// Groups latencies for the report: "GET AXE" counts as "GET", and a bare direction such as "NE" as
// "MOVE".
std::string CommandKind(std::string_view line) {
  std::string_view word = line.substr(0, line.find(' '));
  if (std::ranges::find(kDirections, word) != kDirections.end()) return "MOVE";
  return std::string(word);
}

// Tells unasked output, such as another player's speech, from the answer to the client's own
// command: a notice opens with a line end, possibly behind a colour reset. An empty write, or a
// reset alone, counts as an answer.
bool IsNotice(std::string_view write) {
  constexpr std::string_view kReset = "\x1b[0m";
  if (write.starts_with(kReset)) write.remove_prefix(kReset.size());
  return !write.empty() && (write[0] == '\n' || write[0] == '\r');
}

// Appends the raw samples without sorting them, so percentiles have to be taken after the last
// merge.
void Tally::Merge(const Tally& other) {
  latencies_ns.insert(latencies_ns.end(), other.latencies_ns.begin(),
                      other.latencies_ns.end());
  for (const auto& [kind, ns] : other.by_kind_ns) {
    auto& mine = by_kind_ns[kind];
    mine.insert(mine.end(), ns.begin(), ns.end());
  }
  setup_ns.insert(setup_ns.end(), other.setup_ns.begin(), other.setup_ns.end());
  commands += other.commands;
  notices += other.notices;
  bytes_in += other.bytes_in;
  entered += other.entered;
  failed += other.failed;
  for (const auto& f : other.failures) {
    if (failures.size() < kMaxFailures) failures.push_back(f);
  }
}

LoadClient::LoadClient(int id, uint64_t seed,
                       std::chrono::milliseconds reply_timeout, bool quick_ack,
                       bool websocket, bool echo, Mix mix)
    : id_(id),
      rng_(seed),
      reply_timeout_(reply_timeout),
      quick_ack_(quick_ack),
      websocket_(websocket),
      echo_(echo),
      mix_(mix) {
  // The names come from the seeded generator, so one seed gives the same account, password and
  // name each time. Changing the order or number of draws here also changes the commands that
  // follow.
  const std::string_view kHex = "0123456789abcdef";
  const std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  std::string account = "load-" + randomWord(kHex, 20);
  std::string password = randomWord(kHex, 16);
  std::string name = "L" + randomWord(kLetters, 9);
  // Each line goes out once the answer to the line before holds its text:
  // single words, since the server wraps its lines at 80 columns.
  script_ = {
      {"", "cancel:"},        // new account ID
      {account, "cancel:"},   // password
      {password, "confirm"},  // password again
      {password, "character"},
      {name, "female?"},
      {"m", "option:"},  // main menu
      {"1", ""},         // the game's first answer is the look of $POOF
  };
}

LoadClient::~LoadClient() { Close(); }

// The distribution includes both ends, hence size() - 1; `letters` must not be empty.
std::string LoadClient::randomWord(std::string_view letters, int length) {
  std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
  std::string word;
  for (int i = 0; i < length; ++i) word += letters[pick(rng_)];
  return word;
}

// Only starts the connection. On a non-blocking socket EINPROGRESS is the normal result, and
// OnWritable learns the outcome. On false the client has already been counted as failed and
// closed.
bool LoadClient::Connect(const sockaddr_in& address, Tally& tally) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    fail(std::string("socket: ") + std::strerror(errno), tally);
    return false;
  }
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Setup time runs from here to the first answer in the game, so it covers the TCP connect and
  // the whole creation dialogue.
  connected_at_ = Clock::now();
  deadline_ = connected_at_ + reply_timeout_;
  phase_ = Phase::kConnecting;
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address),
                sizeof address) < 0 &&
      errno != EINPROGRESS) {
    fail(std::string("connect: ") + std::strerror(errno), tally);
    return false;
  }
  return true;
}

void LoadClient::OnWritable(Tally& tally, const Window&) {
  if (phase_ == Phase::kConnecting) {
    // A socket turns writable when the connect fails as well, so SO_ERROR has to be read before
    // anything is sent.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      fail(std::string("connect: ") + std::strerror(err), tally);
      return;
    }
    if (echo_) {
      // Nothing to create: the first answer counts as being in the game.
      phase_ = Phase::kPlaying;
      last_command_ = "LOOK";
      sendLine(last_command_);
      flush(tally);
      return;
    }
    // The greeting and the account ID prompt come first.
    phase_ = Phase::kCreating;
    step_ = 0;
    // Over plain TCP nothing is queued here, and the client waits for the greeting.
    if (websocket_) out_ += WsCodec::Upgrade("127.0.0.1");
  }
  flush(tally);
}

// Empties the socket into the splitter first and then handles the complete writes, since one read
// may hold part of an answer or several of them.
void LoadClient::OnReadable(Tally& tally, const Window& window) {
  char buf[16384];
  for (;;) {
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      if (quick_ack_) {
        int one = 1;  // the kernel clears it again after a while
        ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
      }
      tally.bytes_in += n;
      std::string_view bytes(buf, static_cast<size_t>(n));
      if (websocket_) {
        std::string text, error;
        if (!ws_.Feed(bytes, &text, &error)) {
          fail(error + " after " +
                   (last_command_.empty() ? "connect" : last_command_),
               tally);
          return;
        }
        splitter_.Feed(text);
      } else {
        splitter_.Feed(bytes);
      }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    std::string why = n == 0 ? "closed by server" : std::strerror(errno);
    fail(why + " after " + (last_command_.empty() ? "connect" : last_command_),
         tally);
    return;
  }
  std::string write;
  // Handling a write can fail and close the client, so the phase is checked before each one.
  while (phase_ != Phase::kDone && splitter_.Next(&write)) {
    handleWrite(write, tally, window);
  }
}

void LoadClient::handleWrite(const std::string& write, Tally& tally,
                             const Window& window) {
  if (phase_ == Phase::kCreating) {
    creatingStep(write, tally);
  } else if (phase_ == Phase::kPlaying) {
    playingStep(write, tally, window);
  }
}

// Step k waits for the text stored with line k - 1 and then sends line k: step 0 waits for
// "server:" and sends the empty line, and step 1 waits for "cancel:" and sends the account.
void LoadClient::creatingStep(const std::string& write, Tally& tally) {
  // Before the first line the awaited answer is the account ID prompt.
  std::string_view want = step_ == 0
                              ? std::string_view("server:")
                              : std::string_view(script_[step_ - 1].second);
  // Red text marks a refusal. It is checked before the awaited word, as a refusal may repeat the
  // prompt that contains it.
  if (write.find("\x1b[31m") != std::string::npos) {
    fail("refused: " + excerpt(write), tally);
    return;
  }
  if (write.find(want) == std::string::npos) return;  // e.g. "saved"
  const std::string& line = script_[step_].first;
  ++step_;
  if (step_ == script_.size()) {
    phase_ = Phase::kPlaying;  // the next answer is the first look
  }
  last_command_ = "creation step " + std::to_string(step_);
  sendLine(line);
  flush(tally);
}

void LoadClient::playingStep(const std::string& write, Tally& tally,
                             const Window& window) {
  // A notice leaves sent_at_ and the deadline alone, so the command in flight is still timed from
  // its own sending.
  if (IsNotice(write)) {
    ++tally.notices;
    return;
  }
  Clock::time_point now = Clock::now();
  // The first answer belongs to the end of the setup, so it is not counted as a command.
  if (!entered_) {
    entered_ = true;
    ++tally.entered;
    tally.setup_ns.push_back((now - connected_at_).count());
  } else {
    // Both ends must lie inside the window, so commands begun in the warm-up or answered after the
    // end are left out.
    if (sent_at_ >= window.start && now <= window.end) {
      ++tally.commands;
      tally.latencies_ns.push_back((now - sent_at_).count());
      tally.by_kind_ns[CommandKind(last_command_)].push_back(
          (now - sent_at_).count());
    }
    if (last_command_.starts_with("GET ") &&
        write.find("You get ") != std::string::npos) {
      // The noun follows "GET ", so "GET AXE" adds "AXE", which a later DROP can pick. The list
      // steers only the choice of commands.
      carried_.push_back(last_command_.substr(4));
    } else if (last_command_.starts_with("DROP ")) {
      std::erase(carried_, last_command_.substr(5));
    }
  }
  if (now >= window.end) {  // the run is over: stay quiet
    // With no command in flight there is no answer to wait for, and this keeps CheckDeadline from
    // failing the idle client.
    deadline_ = Clock::time_point::max();
    return;
  }
  last_command_ = nextCommand();
  sendLine(last_command_);
  flush(tally);
}

std::string LoadClient::nextCommand() {
  auto pick = [this](const auto& list) {
    std::uniform_int_distribution<size_t> d(0, list.size() - 1);
    return std::string(list[d(rng_)]);
  };
  std::uniform_int_distribution<int> percent(0, 99);
  // Drawn before the mix is looked at, so every mix uses up one number here.
  int p = percent(rng_);
  if (mix_ == Mix::kLook) return "LOOK";
  if (mix_ == Mix::kRead) {
    if (p < 50) return "LOOK";
    if (p < 80) return "INVENTORY";
    return "WHO";
  }
  // The limits are running totals: 20% LOOK, 25% moves, 15% SAY, 12% GET, 10% DROP, 9% INVENTORY
  // and 9% EXAMINE. A draw of 44 is a move, 45 is a SAY.
  if (p < 20) return "LOOK";
  if (p < 45) return pick(kDirections);
  if (p < 60)
    return "SAY " + pick(kWords) + " " + pick(kWords) + " " +
           std::to_string(id_);
  if (p < 72) return "GET " + pick(kNouns);
  if (p < 82) {
    if (carried_.empty()) return "DROP " + pick(kNouns);
    return "DROP " + pick(carried_);
  }
  if (p < 91) return "INVENTORY";
  return "EXAMINE " + pick(kNouns);
}

void LoadClient::sendLine(std::string line) {
  if (websocket_) {
    // Each mask takes a number from the same generator as the commands, so one seed plays
    // different commands over WebSocket than over plain TCP.
    out_ += WsCodec::LineFrame(line, static_cast<uint32_t>(rng_()));
  } else {
    out_ += line;
    out_ += '\n';
  }
  // The clock starts when the line is queued, so time spent waiting in out_ for a full socket
  // counts towards the latency.
  sent_at_ = Clock::now();
  deadline_ = sent_at_ + reply_timeout_;
}

void LoadClient::flush(Tally& tally) {
  while (!out_.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error for this client; without it
    // SIGPIPE would by default end the whole tool.
    ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      // A send may take only part of the buffer; the rest stays in front for the next round.
      out_.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // the loop calls again once the socket takes more
    } else {
      fail(std::string("send: ") + std::strerror(errno), tally);
      return;
    }
  }
}

void LoadClient::CheckDeadline(Clock::time_point now, Tally& tally) {
  if (phase_ != Phase::kDone && now > deadline_) {
    fail("no answer within " + std::to_string(reply_timeout_.count()) +
             "ms to " + (last_command_.empty() ? "connect" : last_command_),
         tally);
  }
}

// Counts the client once: Close sets kDone, after which CheckDeadline passes it over.
void LoadClient::fail(std::string why, Tally& tally) {
  ++tally.failed;
  if (tally.failures.size() < kMaxFailures) {
    tally.failures.push_back("client " + std::to_string(id_) + ": " + why);
  }
  Close();
}

// May be called more than once, as the destructor calls it after fail has. Setting fd_ to -1 keeps
// a second call from closing a descriptor whose number has since been reused.
void LoadClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  phase_ = Phase::kDone;
}

}  // namespace tarnway::bench
