// Buffer collects the messages of one audience (the actor, a participant or
// the observers of one location) while a command runs, and delivers them in
// one write per writer at the end. A Buffer belongs to one task at a time
// (one command or one front end) and has no lock.
//
//   BufferPtr b = AcquireBuffer();
//   b->OmitLF(true);
//   b->Send("You drop the ball.");
//   b->SendBad("You can't.");
//   b->Deliver(player);  // "\x1b[0mYou drop the ball.\n\x1b[31mYou can't.\n"
//   ReleaseBuffer(std::move(b));
#ifndef TARNWAY_MESSAGE_BUFFER_H_
#define TARNWAY_MESSAGE_BUFFER_H_

#include <string>
#include <string_view>
#include <vector>

#include "has/shared_lines.h"

namespace tarnway::message {

// Terminal colours of the senders, and the reset a delivery may put first.
inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kGreen = "\x1b[32m";
inline constexpr std::string_view kYellow = "\x1b[33m";
inline constexpr std::string_view kReset = "\x1b[0m";

class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Adds one message made of the texts (anything convertible to
  // std::string_view), without colour. Every message starts on a new line,
  // except the first one of a buffer with omitLF set. Ignored while silent.
  template <typename... Texts>
  void Send(const Texts&... texts) {
    if (!startMessage({})) return;
    appendAll(texts...);
  }
  // As Send, in red (failures, refusals), green (success) or yellow
  // (information, what others do). No reset follows the message.
  template <typename... Texts>
  void SendBad(const Texts&... texts) {
    sendColor(kRed, texts...);
  }
  template <typename... Texts>
  void SendGood(const Texts&... texts) {
    sendColor(kGreen, texts...);
  }
  template <typename... Texts>
  void SendInfo(const Texts&... texts) {
    sendColor(kYellow, texts...);
  }
  // Adds n messages without colour at once, as n calls of Send would:
  // `lines` holds their texts, each after a line feed ("\nAnn\nBob").
  // Ignored while silent.
  void SendLines(std::string_view lines, int n);
  // Adds the run's entries as messages without colour, as SendLines of
  // their text would, but keeps them shared: a delivery to a writer that
  // has WriteAroundLines hands them over as they are instead of copying
  // them (WHO's thousand names). Ignored while silent.
  void SendShared(has::LinesRun run);
  // Continues the last message, separated by one space unless the text so
  // far ends in a line feed; starts the first message when there is none.
  // Ignored while silent.
  template <typename... Texts>
  void Append(const Texts&... texts) {
    if (!continueMessage()) return;
    appendAll(texts...);
  }

  // Leave out the line feed before the first message (the actor's buffer,
  // the front end's buffer).
  void OmitLF(bool flag) { omit_lf_ = flag; }
  bool OmitsLF() const { return omit_lf_; }
  // Sets the silent flag and returns its previous value.
  bool Silent(bool flag) {
    bool was = silent_;
    silent_ = flag;
    return was;
  }
  bool IsSilent() const { return silent_; }
  // The number of messages collected since the last delivery.
  int Len() const { return count_; }
  // The text collected so far (before a delivery's reset and closing line
  // feed).
  std::string_view Text() {
    unshare();
    return buf_;
  }

  // Writes the collected text to each writer (anything with a
  // Write(std::string_view) member; results are not looked at), in one write
  // each, then empties the buffer. Nothing is written when there is no
  // message, unless omitLF is set (an empty write still gets the prompt).
  // Shared entries (SendShared) go to a writer with WriteAroundLines as
  // they are, and are copied in for any other.
  template <typename... Writers>
  void Deliver(Writers&... writers) {
    if (runs_.empty() || !prepareDelivery()) {
      DeliverTo([&](std::string_view text) { (writers.Write(text), ...); });
      return;
    }
    (deliverShared(writers), ...);
    Clear();
  }
  // As Deliver, with one call of write(text) in place of the writers: the
  // caller writes the text to as many writers as it likes (every player of a
  // location). write is not called when nothing is to be written.
  template <typename Fn>
  void DeliverTo(Fn&& write) {
    unshare();
    if (prepareDelivery()) write(std::string_view(buf_));
    Clear();
  }

  // Empties the buffer and sets the count to 0; the flags stay.
  void Clear() {
    buf_.clear();
    runs_.clear();
    owed_lf_ = false;
    count_ = 0;
  }
  // Empties the buffer and clears both flags: a buffer as acquired.
  void Reset() {
    Clear();
    omit_lf_ = false;
    silent_ = false;
  }
  // Bytes the buffer can hold before it allocates again.
  size_t Capacity() const { return buf_.capacity(); }
  // Empties the buffer and lets its storage go when it holds more than max
  // bytes, so one long text (a WHO of thousands) is not kept while idle.
  void Shrink(size_t max) {
    Clear();
    if (buf_.capacity() > max) std::string().swap(buf_);
  }

 private:
  template <typename... Texts>
  void sendColor(std::string_view color, const Texts&... texts) {
    if (!startMessage(color)) return;
    appendAll(texts...);
  }
  template <typename... Texts>
  void appendAll(const Texts&... texts) {
    (buf_.append(std::string_view(texts)), ...);
  }

  // Delivery of a buffer with shared runs; prepareDelivery done.
  template <typename Writer>
  void deliverShared(Writer& w) {
    const std::string_view text = buf_;
    if constexpr (requires { w.WriteAroundLines(text, runs_, text); }) {
      w.WriteAroundLines(text.substr(0, shared_at_), runs_,
                         text.substr(shared_at_));
    } else {
      std::string whole(text);
      insertShared(whole);
      w.Write(whole);
    }
  }
  // Adds a line feed, unless it is the one owed after the shared entries.
  void pushLineFeed();
  // Copies the shared runs into the text, where they belong.
  void unshare();
  // Inserts the runs' text at shared_at_ of text (a copy of buf_ or buf_).
  void insertShared(std::string& text) const;

  // Begins a new message (line feed, colour); false while silent.
  bool startMessage(std::string_view color);
  // Readies the buffer to continue the last message; false while silent.
  bool continueMessage();
  // Puts the reset in front and the closing line feed at the end; false
  // when nothing is to be written.
  bool prepareDelivery();

  std::string buf_;
  // Shared entries, which belong at shared_at_ of buf_: buf_ there ends in
  // a line feed and the runs' entries each want one after them, so the one
  // that began the message after them (or closes the delivery) is theirs.
  std::vector<has::LinesRun> runs_;
  size_t shared_at_ = 0;
  // The line feed after the last entry is still to come: the next one
  // buf_ would get is that one.
  bool owed_lf_ = false;
  bool omit_lf_ = false;
  bool silent_ = false;
  int count_ = 0;
};

}  // namespace tarnway::message

#endif  // TARNWAY_MESSAGE_BUFFER_H_
