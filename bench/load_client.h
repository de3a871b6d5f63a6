// One simulated player of the load tool: a non-blocking socket and the state
// machine that creates an account, enters the game and then plays a closed
// loop of commands, timing each from the send to the prompt of its answer.
// A LoadClient belongs to the one event-loop thread that drives it.
#ifndef TARNWAY_BENCH_LOAD_CLIENT_H_
#define TARNWAY_BENCH_LOAD_CLIENT_H_

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::bench {

using Clock = std::chrono::steady_clock;

// Every write the server makes ends with the magenta prompt: the front
// end's "\x1b[35m>" and the game's "\x1b[35mH:...\x1b[35m>" alike.
inline constexpr std::string_view kPromptEnd = "\x1b[35m>";

// Cuts the byte stream into the server's writes, each ending with the
// prompt.
class WriteSplitter {
 public:
  void Feed(std::string_view bytes) { pending_.append(bytes); }
  // The next complete write (prompt included) into *write; false when no
  // complete one is there yet.
  bool Next(std::string* write);

 private:
  std::string pending_;
  size_t scanned_ = 0;  // bytes of pending_ known to hold no prompt end
};

// Whether a game write tells of what others did (observer messages open
// with a line feed, possibly after a colour reset) rather than answering
// the player's own command, whose text never opens with one.
bool IsNotice(std::string_view write);

// The kind of a command line for the report: its first word, with every
// direction counted as MOVE.
std::string CommandKind(std::string_view line);

// The client side of the server's WebSocket framing: the upgrade request,
// typed lines as masked {"t":"line"} frames, and the text and prompt frames
// turned back into the byte stream a telnet client would see, so the rest
// of the client is the same for both.
class WsCodec {
 public:
  // The upgrade request for /ws.
  static std::string Upgrade(std::string_view host);
  // One typed line as a masked text frame.
  static std::string LineFrame(std::string_view line, uint32_t mask);
  // Feeds bytes from the server; appends the text of text and prompt frames
  // to *text. Returns false, with the reason in *error, when the upgrade is
  // refused, a frame is malformed or the server sends a close frame.
  bool Feed(std::string_view bytes, std::string* text, std::string* error);

 private:
  std::string pending_;
  bool upgraded_ = false;
};

// What every client counts; one per thread, added up at the end.
struct Tally {
  std::vector<int64_t> latencies_ns;  // of commands inside the window
  // The same latencies by command kind (LOOK, MOVE, SAY, ...).
  std::map<std::string, std::vector<int64_t>> by_kind_ns;
  int64_t commands = 0;  // answered inside the window
  int64_t notices = 0;   // others' messages received
  int64_t bytes_in = 0;
  int64_t entered = 0;                // clients that reached the game
  int64_t failed = 0;                 // clients that ended before the run did
  std::vector<std::string> failures;  // the first few reasons
  std::vector<int64_t> setup_ns;      // connect to first answer in the game

  void Merge(const Tally& other);
};

// The measured window, shared read-only by every client.
struct Window {
  Clock::time_point start = Clock::time_point::max();
  Clock::time_point end = Clock::time_point::max();
};

// What a client plays: every kind of command; only LOOK, INVENTORY and WHO,
// which change nothing; or only LOOK, one player's view of the server while
// something else loads it.
enum class Mix { kAll, kRead, kLook };

class LoadClient {
 public:
  enum class Phase { kIdle, kConnecting, kCreating, kPlaying, kDone };

  // With quick_ack the client acknowledges every read at once
  // (TCP_QUICKACK), so the server's small writes never wait for a delayed
  // acknowledgement; a diagnostic, since real terminals do not.
  // With websocket the client plays over the web listener's /ws instead
  // of plain telnet lines.
  LoadClient(int id, uint64_t seed, std::chrono::milliseconds reply_timeout,
             bool quick_ack = false, bool websocket = false, bool echo = false,
             Mix mix = Mix::kAll);
  ~LoadClient();
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  // Starts a non-blocking connect; false (and kDone) when the socket cannot
  // be made.
  bool Connect(const sockaddr_in& address, Tally& tally);
  int Fd() const { return fd_; }
  Phase State() const { return phase_; }
  // Whether the first answer in the game (the look on entering) has come.
  bool Entered() const { return entered_; }
  // Whether the client wants to know when its socket can take output.
  bool WantsWrite() const {
    return !out_.empty() || phase_ == Phase::kConnecting;
  }

  // Socket events from the loop.
  void OnWritable(Tally& tally, const Window& window);
  void OnReadable(Tally& tally, const Window& window);
  // Ends a client whose answer is overdue.
  void CheckDeadline(Clock::time_point now, Tally& tally);
  // Closes the socket; a client still playing is counted as finished.
  void Close();

 private:
  void handleWrite(const std::string& write, Tally& tally,
                   const Window& window);
  void creatingStep(const std::string& write, Tally& tally);
  void playingStep(const std::string& write, Tally& tally,
                   const Window& window);
  void sendLine(std::string line);
  void flush(Tally& tally);
  void fail(std::string why, Tally& tally);
  std::string nextCommand();
  std::string randomWord(std::string_view letters, int length);

  const int id_;
  std::mt19937_64 rng_;
  const std::chrono::milliseconds reply_timeout_;
  const bool quick_ack_;
  const bool websocket_;
  const bool echo_;  // against the bare echo server: no account
  const Mix mix_;
  WsCodec ws_;
  int fd_ = -1;
  Phase phase_ = Phase::kIdle;
  WriteSplitter splitter_;
  std::string out_;
  // Account creation: the lines to send and the text each answer must hold.
  std::vector<std::pair<std::string, std::string>> script_;
  size_t step_ = 0;
  bool entered_ = false;
  Clock::time_point connected_at_;
  Clock::time_point sent_at_;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::string last_command_;
  std::vector<std::string> carried_;  // nouns of items picked up
};

}  // namespace tarnway::bench

#endif  // TARNWAY_BENCH_LOAD_CLIENT_H_
