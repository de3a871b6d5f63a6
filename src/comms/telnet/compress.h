// Compress: the outgoing zlib stream of MCCP2. Once started, every byte goes
// through it; each Flush makes what was put in deliverable at once (a sync
// flush), and Finish ends the stream so the client's inflater sees a clean
// end. Owned by its connection's thread.
#ifndef TARNWAY_COMMS_TELNET_COMPRESS_H_
#define TARNWAY_COMMS_TELNET_COMPRESS_H_

#include <zlib.h>

#include <string>
#include <string_view>

namespace tarnway::comms::telnet {

class Compress {
 public:
  Compress() = default;
  ~Compress();
  Compress(const Compress&) = delete;
  Compress& operator=(const Compress&) = delete;

  // Starts a new stream. False (and nothing changes) when zlib has no memory.
  bool Start();
  bool On() const { return on_; }
  // Compresses in, appending what zlib gives to out.
  void Put(std::string_view in, std::string& out);
  // Appends everything put so far, up to a byte boundary.
  void Flush(std::string& out);
  // Ends the stream (its final block and checksum) and turns compression off.
  void Finish(std::string& out);

 private:
  void run(std::string_view in, int flush, std::string& out);

  z_stream z_{};
  bool on_ = false;
  bool dirty_ = false;  // input since the last flush
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_COMPRESS_H_
