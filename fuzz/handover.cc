// A hand-over file of any bytes, as the new process after a reboot reads
// it: every connection it names gets a telnet layer restored from its
// state, which then starts and takes some input and text. Nothing may fail,
// and the layer's width stays within its bounds whatever the file says.
#include "server/handover.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "comms/telnet/telnet.h"
#include "fuzz_support.h"
#include "recordjar/recordjar.h"

using namespace tarnway;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const recordjar::Jar jar = recordjar::Read(in, "");
  std::optional<server::Handover> h = server::HandoverFromJar(jar);
  if (!h) return 0;
  for (const server::CarriedConnection& c : h->connections) {
    comms::telnet::Telnet t({}, c.telnet);
    comms::Chunks out;
    t.Start(out);
    std::string lines;
    t.Decode(c.raw, lines, out);
    t.EncodePrompted(c.unread, ">", out);
    t.Finish(out);
    fuzz::Check(t.Width() >= comms::telnet::Telnet::kMinWidth &&
                    t.Width() <= comms::telnet::Telnet::kMaxWidth,
                "a width out of bounds");
  }
  return 0;
}
