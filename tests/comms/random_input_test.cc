// Random bytes from the network: clean leaves valid UTF-8 without control
// characters, never grows a line, wipes what it dropped and gives the same
// line when run again; and a server fed arbitrary bytes, partial UTF-8
// split across segments, NULs and floods by several clients at once keeps
// serving: each client's "quit" gets its farewell and a new client is
// greeted. Seeded, so a failure repeats.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comms/clean.h"
#include "loopback.h"
#include "testing/poll.h"

namespace tarnway::comms {
namespace {

using namespace testing;  // NOLINT: the loopback helpers
using tarnway::testing::LogCapture;

// True when the bytes are well-formed UTF-8: shortest forms only, no
// surrogates, nothing past U+10FFFF.
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80                 ? 1
               : c >= 0xc2 && c <= 0xdf ? 2
               : c >= 0xe0 && c <= 0xef ? 3
               : c >= 0xf0 && c <= 0xf4 ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0xff >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3f);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) ||
        (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) {
      return false;
    }
    i += n;
  }
  return true;
}

// What a line holds that clean must never leave: C0 and C1 controls,
// DEL, U+FFFD.
bool hasControls(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < s.size() &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
      return true;
    }
    if (s.substr(i, 3) == "\xef\xbf\xbd") return true;
  }
  return false;
}

// Random input: raw bytes, pieces of UTF-8 (whole, cut short or with bad
// continuations), backspaces and deletes, combining marks, NULs.
class Bytes {
 public:
  explicit Bytes(uint32_t seed) : rng_(seed) {}
  uint32_t Next(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  std::string Make(size_t max) {
    static const std::vector<std::string> kPieces = {"a",
                                                     "Z",
                                                     " ",
                                                     "\b",
                                                     "\x7f",
                                                     std::string(1, '\0'),
                                                     "\r",
                                                     "\n",
                                                     "\t",
                                                     "\x1b[31m",
                                                     "\xc3\xa9",
                                                     "\xc3",
                                                     "\xcc\x81",
                                                     "\xe2\x83\x9d",
                                                     "\xe2\x82",
                                                     "\xe2\x82\xac",
                                                     "\xf0\x9f\x98\x80",
                                                     "\xf0\x9f",
                                                     "\xc2\x85",
                                                     "\xc2\xa0",
                                                     "\xef\xbf\xbd",
                                                     "\xed\xa0\x80",
                                                     "\xc0\xaf",
                                                     "\xf4\x90\x80\x80",
                                                     "\xff",
                                                     "\x80",
                                                     "\xfe\xfe"};
    std::string out;
    size_t len = Next(static_cast<uint32_t>(max) + 1);
    while (out.size() < len) {
      if (Next(3) == 0) {
        out += static_cast<char>(Next(256));
      } else {
        out += kPieces[Next(static_cast<uint32_t>(kPieces.size()))];
      }
    }
    return out;
  }

 private:
  std::mt19937 rng_;
};

TEST(RandomCleanTest, LeavesValidTextAndWipesTheRest) {
  Bytes bytes(5);
  for (int i = 0; i < 20000; ++i) {
    const std::string in = bytes.Make(i % 100 == 0 ? 2000 : 40);
    std::string line = in;
    size_t n = Clean(line);
    ASSERT_LE(n, in.size());
    std::string_view kept(line.data(), n);
    EXPECT_TRUE(validUtf8(kept)) << ::testing::PrintToString(in);
    EXPECT_FALSE(hasControls(kept)) << ::testing::PrintToString(in);
    EXPECT_EQ(
        std::count(line.begin() + static_cast<ptrdiff_t>(n), line.end(), '\0'),
        static_cast<ptrdiff_t>(in.size() - n))
        << ::testing::PrintToString(in);
    std::string again(kept);
    EXPECT_EQ(std::string_view(again.data(), Clean(again)), kept)
        << ::testing::PrintToString(in);
  }
}

// A raw client whose reader thread keeps taking what the server sends, so
// that the server never waits on it.
class FloodClient {
 public:
  explicit FloodClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (connected_) reader_ = std::thread([this] { read(); });
  }
  ~FloodClient() {
    ::shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    ::close(fd_);
  }
  bool Connected() const { return connected_; }

  void Send(std::string_view s) {
    while (!s.empty()) {
      ssize_t n = ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      s.remove_prefix(static_cast<size_t>(n));
    }
  }
  // Waits up to 20 s for the stream to end; all that was received.
  std::string WaitForEnd() {
    tarnway::testing::PollUntil([&] { return ended(); },
                                std::chrono::seconds(20),
                                std::chrono::milliseconds(10));
    std::lock_guard lock(mu_);
    return received_;
  }

 private:
  bool ended() {
    std::lock_guard lock(mu_);
    return eof_;
  }
  void read() {
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) break;
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      std::lock_guard lock(mu_);
      received_.append(buf, static_cast<size_t>(n));
    }
    std::lock_guard lock(mu_);
    eof_ = true;
  }

  int fd_ = -1;
  bool connected_ = false;
  std::thread reader_;
  std::mutex mu_;
  std::string received_;  // GUARDED_BY(mu_)
  bool eof_ = false;      // GUARDED_BY(mu_)
};

class RandomInputTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallEcho(); }
  void TearDown() override { SetFrontendFactory(nullptr); }

  LogCapture cap_;  // first: outlives the server's threads
};

TEST_F(RandomInputTest, ServerKeepsServingWhateverTheBytes) {
  constexpr int kClients = 4;
  constexpr int kSegments = 150;
  Options opts;
  opts.leases = std::make_shared<Leases>(kClients + 2);
  TestServer server(opts);

  std::vector<std::thread> threads;
  std::vector<std::string> got(kClients);
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      FloodClient client(server.Port());
      ASSERT_TRUE(client.Connected());
      Bytes bytes(100 + c);
      for (int i = 0; i < kSegments; ++i) {
        std::string segment = bytes.Make(i % 25 == 0 ? 3000 : 300);
        // Never the word that makes the echo session fail on purpose.
        if (segment.find("panic") != std::string::npos) continue;
        if (segment.find("quit") != std::string::npos) continue;
        client.Send(segment);
      }
      // Whatever half line is left is ended first.
      client.Send("\nquit\n");
      got[c] = client.WaitForEnd();
    });
  }
  for (std::thread& t : threads) t.join();

  for (int c = 0; c < kClients; ++c) {
    SCOPED_TRACE("client " + std::to_string(c));
    const std::string& out = got[c];
    ASSERT_GE(out.size(), kGoodbye.size());
    EXPECT_EQ(out.substr(out.size() - kGoodbye.size()), kGoodbye);
    // Every echoed line is clean text, whatever came in.
    for (size_t at = out.find("echo:"); at != std::string::npos;
         at = out.find("echo:", at + 1)) {
      size_t end = out.find("|\r\n", at);
      ASSERT_NE(end, std::string::npos);
      std::string line = out.substr(at + 5, end - at - 5);
      // Folding may have broken a long line with CR LF.
      std::erase(line, '\r');
      std::erase(line, '\n');
      EXPECT_TRUE(validUtf8(line)) << ::testing::PrintToString(line);
      EXPECT_FALSE(hasControls(line)) << ::testing::PrintToString(line);
    }
  }
  EXPECT_FALSE(cap_.Contains("PANICKED"));

  // Still serving.
  TestClient after(server.Port());
  EXPECT_TRUE(after.ReadUntil("hello\r\n"));
}

}  // namespace
}  // namespace tarnway::comms
