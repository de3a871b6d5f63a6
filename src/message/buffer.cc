#include "message/buffer.h"

#include "has/writer.h"

namespace tarnway::message {

bool Buffer::startMessage(std::string_view color) {
  if (silent_) return false;
  if (count_ > 0 || !omit_lf_) pushLineFeed();
  buf_.append(color);
  ++count_;
  return true;
}

void Buffer::SendLines(std::string_view lines, int n) {
  if (silent_ || n <= 0) return;
  // The first message of a buffer with omitLF starts without its line feed.
  if (count_ == 0 && omit_lf_ && lines.starts_with('\n')) {
    lines.remove_prefix(1);
  } else if (owed_lf_ && lines.starts_with('\n')) {
    owed_lf_ = false;
    lines.remove_prefix(1);
  }
  buf_.append(lines);
  count_ += n;
}

void Buffer::SendShared(has::LinesRun run) {
  if (silent_ || run.count == 0) return;
  // Runs stay shared only one after another at one place of the text.
  if (!runs_.empty() && !(owed_lf_ && buf_.size() == shared_at_)) unshare();
  if (runs_.empty()) {
    // The first entry is copied, so that the shared ones start after a
    // line feed that ends a line of text (where a fold takes lines whole).
    SendLines(run.lines->Lines(run.first, 1), 1);
    ++run.first;
    --run.count;
    if (run.count == 0) return;
    buf_.push_back('\n');
    shared_at_ = buf_.size();
  }
  count_ += static_cast<int>(run.count);
  runs_.push_back(std::move(run));
  owed_lf_ = true;
}

void Buffer::pushLineFeed() {
  if (owed_lf_) {
    owed_lf_ = false;
  } else {
    buf_.push_back('\n');
  }
}

void Buffer::insertShared(std::string& text) const {
  std::string shared =
      has::ComposeAroundLines({}, runs_, {});  // each entry, then "\n"
  if (owed_lf_) shared.pop_back();
  text.insert(shared_at_, shared);
}

void Buffer::unshare() {
  if (runs_.empty()) return;
  insertShared(buf_);
  runs_.clear();
  owed_lf_ = false;
}

bool Buffer::continueMessage() {
  if (silent_) return false;
  unshare();
  if (count_ > 0) {
    if (!buf_.empty() && buf_.back() != '\n') buf_.push_back(' ');
  } else {
    if (!omit_lf_) buf_.push_back('\n');
    count_ = 1;
  }
  return true;
}

bool Buffer::prepareDelivery() {
  if (count_ == 0 && !omit_lf_) return false;
  // Text that does not open with a colour would otherwise show in the
  // colour the last prompt left behind.
  if (!buf_.empty()) {
    bool colored = buf_[0] == '\x1b' ||
                   (buf_.size() > 1 && buf_[0] == '\n' && buf_[1] == '\x1b');
    if (!colored) {
      buf_.insert(0, kReset);
      if (!runs_.empty()) shared_at_ += kReset.size();
    }
  }
  if (count_ > 0 || !omit_lf_) pushLineFeed();
  return true;
}

}  // namespace tarnway::message
