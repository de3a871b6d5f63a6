// RecordingWriter: a connection's output for tests. It records every write
// and, apart, every GMCP message ("Room.Info {...}"), keeps a colour choice,
// answers TransportName as told, and fails every write after Fail(). Header
// only; thread-safe.
//
//   auto out = std::make_shared<testing::RecordingWriter>();
//   ... the code under test writes to *out ...
//   EXPECT_EQ(out->Writes(), (std::vector<std::string>{"Hello\n"}));
#ifndef TARNWAY_TESTING_RECORDING_WRITER_H_
#define TARNWAY_TESTING_RECORDING_WRITER_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "has/writer.h"
#include "sync/mutex.h"

namespace tarnway::testing {

class RecordingWriter : public has::Writer {
 public:
  // Recorded even when failing, so a test sees what was attempted.
  has::WriteResult Write(std::string_view bytes) override {
    sync::MutexLock lock(mu_);
    writes_.emplace_back(bytes);
    if (fail_) return {0, has::Error(has::ErrorKind::kNetwork, "broken")};
    return {bytes.size(), std::nullopt};
  }
  void SendGmcp(std::string_view package, std::string_view json) override {
    sync::MutexLock lock(mu_);
    gmcp_.push_back(std::string(package) + " " + std::string(json));
  }
  bool WantsGmcp(std::string_view) override { return true; }
  void SetColour(bool on) override {
    sync::MutexLock lock(mu_);
    colour_ = on;
  }
  bool Colour() override {
    sync::MutexLock lock(mu_);
    return colour_;
  }
  std::string TransportName() const override {
    sync::MutexLock lock(mu_);
    return transport_;
  }
  // Answered as a connection over the transport so named would.
  bool TakesResumeTokens() const override {
    sync::MutexLock lock(mu_);
    return transport_.starts_with("WebSocket");
  }
  // What TransportName answers from now on ("WebSocket", "telnet+TLS").
  void SetTransportName(std::string name) {
    sync::MutexLock lock(mu_);
    transport_ = std::move(name);
  }

  std::vector<std::string> Writes() const {
    sync::MutexLock lock(mu_);
    return writes_;
  }
  std::vector<std::string> Gmcp() const {
    sync::MutexLock lock(mu_);
    return gmcp_;
  }
  // Forgets the writes and GMCP messages so far.
  void Clear() {
    sync::MutexLock lock(mu_);
    writes_.clear();
    gmcp_.clear();
  }
  // From now on every write fails with a network error.
  void Fail() {
    sync::MutexLock lock(mu_);
    fail_ = true;
  }

 private:
  mutable sync::Mutex mu_;
  std::vector<std::string> writes_ GUARDED_BY(mu_);
  std::vector<std::string> gmcp_ GUARDED_BY(mu_);
  bool colour_ GUARDED_BY(mu_) = true;
  bool fail_ GUARDED_BY(mu_) = false;
  std::string transport_ GUARDED_BY(mu_);
};

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTING_RECORDING_WRITER_H_
