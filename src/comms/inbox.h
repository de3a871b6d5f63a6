// Inbox: a connection's decoded input waiting to be cut into lines. The
// decoder appends at the back; lines are taken from the front. Once every
// byte is taken the inbox is wiped (typed passwords pass through it) and
// emptied, so it never holds more than what is not yet handled and the
// last read. Owned by the connection's I/O thread.
#ifndef TARNWAY_COMMS_INBOX_H_
#define TARNWAY_COMMS_INBOX_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnway::comms {

class Inbox {
 public:
  Inbox() = default;
  ~Inbox();
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  // Where decoded bytes are appended.
  std::string& Back() { return bytes_; }
  // Replaces the contents (input carried over from before a reboot).
  void Assign(std::string bytes);
  // The bytes not yet taken.
  std::string_view Pending() const {
    return std::string_view(bytes_).substr(at_);
  }
  bool Empty() const { return at_ == bytes_.size(); }
  // The first n pending bytes are handled; when none is left the inbox is
  // wiped and emptied. n is at most Pending().size().
  void Take(size_t n);
  // Bytes held, handled ones included: for tests.
  size_t Held() const { return bytes_.size(); }

 private:
  std::string bytes_;
  size_t at_ = 0;  // bytes_ before it are handled
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_INBOX_H_
