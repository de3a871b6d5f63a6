/*
 * Runs outgoing bytes through one deflate stream and appends the results to the caller's string.
 * Start must succeed before Put, Flush or Finish has any effect. The flag on_ guards every
 * deflateEnd, so a finished stream is not freed again by the destructor.
 */
#include "comms/telnet/compress.h"

namespace tarnway::comms::telnet {

Compress::~Compress() {
  if (on_) deflateEnd(&z_);
}

bool Compress::Start() {
  if (on_) return true;
  z_ = z_stream{};
  if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  on_ = true;
  dirty_ = false;
  return true;
}

void Compress::run(std::string_view in, int flush, std::string& out) {
  z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z_.avail_in = static_cast<uInt>(in.size());
  unsigned char chunk[4096];
  for (;;) {
    z_.next_out = chunk;
    z_.avail_out = sizeof chunk;
    int rc = deflate(&z_, flush);
    out.append(reinterpret_cast<char*>(chunk), sizeof chunk - z_.avail_out);
    if (rc == Z_STREAM_END || rc == Z_STREAM_ERROR) return;
    // Done once zlib left room in the chunk and took all input.
    if (z_.avail_out != 0 && z_.avail_in == 0) return;
  }
}

void Compress::Put(std::string_view in, std::string& out) {
  if (!on_ || in.empty()) return;
  // The input is handed over in pieces that fit zlib's 32-bit counters.
  while (!in.empty()) {
    // An input of 2.5 GiB goes in as 1 GiB, 1 GiB and 0.5 GiB.
    size_t n = in.size() < (1u << 30) ? in.size() : (1u << 30);
    run(in.substr(0, n), Z_NO_FLUSH, out);
    in.remove_prefix(n);
  }
  dirty_ = true;
}

void Compress::Flush(std::string& out) {
  // A started stream without input stays silent: not even its zlib header is sent before the first
  // Put.
  if (!on_ || !dirty_) return;
  run({}, Z_SYNC_FLUSH, out);
  dirty_ = false;
}

void Compress::Finish(std::string& out) {
  if (!on_) return;
  run({}, Z_FINISH, out);
  deflateEnd(&z_);
  on_ = false;
  dirty_ = false;
}

}  // namespace tarnway::comms::telnet
