// LineEnds: turns the data bytes of a telnet stream into lines for the line
// reader. CR LF, CR NUL, a bare CR and a bare LF each end one line, also when
// the pair is split across reads; a line ended by CR is handed on as CR LF,
// so the line reader sees the byte count it always saw for CR LF. The line
// being typed is held back (at most kHold bytes) so that an interrupt can
// take it back; a longer one is passed on as it comes and the line reader
// deals with it as before. Held bytes are wiped when they go. Owned by its
// connection's thread.
#ifndef TARNWAY_COMMS_TELNET_LINE_ENDS_H_
#define TARNWAY_COMMS_TELNET_LINE_ENDS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnway::comms::telnet {

class LineEnds {
 public:
  // The line reader's own limit: a line this long is its business.
  static constexpr size_t kHold = 512;

  LineEnds() = default;
  ~LineEnds();
  LineEnds(const LineEnds&) = delete;
  LineEnds& operator=(const LineEnds&) = delete;

  // Takes one data byte; appends to out whatever is ready for the reader.
  void Byte(char c, std::string& out);
  // Drops the line being typed (interrupt, abort output, erase line).
  // Returns whether anything was dropped.
  bool Discard();
  // Bytes held back now.
  size_t Held() const { return held_n_; }
  // The line being typed, and whether a CR just ended one: what a reboot
  // carries to the new process, which holds them again with Restore
  // (at most kHold bytes are kept).
  std::string_view HeldText() const { return {held_, held_n_}; }
  bool AfterCr() const { return after_cr_; }
  void Restore(std::string_view held, bool after_cr);

 private:
  void release(std::string& out);

  char held_[kHold] = {};
  size_t held_n_ = 0;
  bool after_cr_ = false;  // a LF or NUL next belongs to that CR
  bool passing_on_ =
      false;  // this line outgrew kHold: no holding until its end
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_LINE_ENDS_H_
