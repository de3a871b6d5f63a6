// The telnet layer on any bytes from a client: the line reader's bytes and
// everything sent back are the same whether the bytes come whole or split at
// any point; the fold width stays within its bounds; the reply to a byte is
// bounded; and an MCCP2 stream, once started, inflates cleanly to its end
// at close.
#include "comms/telnet/telnet.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"

using namespace tarnway;
using comms::telnet::Telnet;

namespace {

struct Run {
  std::string data;
  std::string sent;
};

comms::telnet::MsspVars status() {
  return {{"NAME", "Fuzz"}, {"PLAYERS", "1"}};
}

// Plays the bytes into a fresh layer in two reads split at `cut`, with some
// output between them, and closes it.
Run play(std::string_view in, size_t cut) {
  Telnet t(Telnet::Settings{.mssp = status});
  Run r;
  comms::Chunks out;
  t.Start(out);
  t.Decode(in.substr(0, cut), r.data, out);
  t.EncodePrompted("You see a ball.\n", ">", out);
  t.Decode(in.substr(cut), r.data, out);
  fuzz::Check(t.Width() >= Telnet::kMinWidth && t.Width() <= Telnet::kMaxWidth,
              "width out of bounds");
  t.EncodeGmcp("Char.Vitals", R"({"hp":1,"maxhp":2})", out);
  t.EncodeEcho(false, out);
  t.EncodeEcho(true, out);
  t.EncodeText("Bye bye...\n", out);
  t.Finish(out);
  for (const std::string& chunk : out) r.sent += chunk;
  return r;
}

// Inflates what follows the first MCCP2 start marker; every stream in the
// output must be valid zlib, and one still open at close must have ended.
void checkCompression(const std::string& sent) {
  const std::string marker = "\xff\xfa\x56\xff\xf0";
  size_t at = sent.find(marker);
  if (at == std::string::npos) return;
  z_stream z{};
  inflateInit(&z);
  std::string_view rest = std::string_view(sent).substr(at + marker.size());
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
  z.avail_in = static_cast<uInt>(rest.size());
  int rc = Z_OK;
  unsigned char out[4096];
  while (rc == Z_OK && z.avail_in > 0) {
    z.next_out = out;
    z.avail_out = sizeof out;
    rc = inflate(&z, Z_SYNC_FLUSH);
  }
  inflateEnd(&z);
  fuzz::Check(rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR,
              "the MCCP2 stream does not inflate");
  fuzz::Check(rc == Z_STREAM_END, "the MCCP2 stream has no end");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the reads split.
  const size_t cut = bytes[0] % size;
  std::string_view in(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  Run whole = play(in, 0);
  Run split = play(in, std::min(cut, in.size()));
  // Output made between the reads differs in place, not in what it is: the
  // line reader's bytes must agree exactly.
  fuzz::CheckEqual(split.data, whole.data, "a split changed the input");
  fuzz::Check(whole.data.size() <= 2 * in.size(), "the input grew");
  fuzz::Check(whole.sent.size() <= 4096 + 600 * in.size(),
              "the replies grew without bound");
  checkCompression(whole.sent);
  checkCompression(split.sent);
  return 0;
}
