// OutChunk: one piece of a connection's queued output, either bytes of its
// own (what a Presentation encoded for this connection alone) or part of
// shared lines that many connections send (WHO's names), which it keeps
// alive until sent. A plain value; moved, never copied, by the queue.
#ifndef TARNWAY_COMMS_OUT_CHUNK_H_
#define TARNWAY_COMMS_OUT_CHUNK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "has/shared_lines.h"

namespace tarnway::comms {

class OutChunk {
 public:
  OutChunk(std::string own) : own_(std::move(own)) {}  // NOLINT: implicit
  // bytes lie inside *lines, which stays alive with the chunk.
  OutChunk(std::shared_ptr<const has::SharedLines> lines,
           std::string_view bytes)
      : shared_(std::move(lines)), shared_bytes_(bytes) {}

  const char* data() const {
    return shared_ ? shared_bytes_.data() : own_.data();
  }
  size_t size() const { return shared_ ? shared_bytes_.size() : own_.size(); }
  std::string_view Bytes() const { return {data(), size()}; }

 private:
  std::string own_;
  std::shared_ptr<const has::SharedLines> shared_;
  std::string_view shared_bytes_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_OUT_CHUNK_H_
