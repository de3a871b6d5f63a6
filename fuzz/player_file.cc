// The player-file path of a login on any bytes: the records after the
// account record made into a character, that character's file written and
// read back and made into a character again; nothing may fail, and every
// Thing is freed again.
#include "cmd/player_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "attr/register.h"
#include "attr/thing.h"
#include "fuzz_support.h"
#include "recordjar/recordjar.h"

using namespace tarnway;

namespace {

has::ThingPtr assemble(const recordjar::Jar& jar) {
  if (jar.size() < 2) return nullptr;
  return cmd::AssemblePlayer(std::span(jar).subspan(1), 2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  attr::RegisterMarshalers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t before = attr::ThingCount();
  {
    std::istringstream in(
        std::string(reinterpret_cast<const char*>(data), size));
    const recordjar::Jar jar = recordjar::Read(in, cmd::kPlayerFreeText);
    has::ThingPtr player = assemble(jar);
    if (player) {
      std::ostringstream out;
      recordjar::Write(cmd::PlayerJar(*player), out, cmd::kPlayerFreeText);
      std::istringstream again(out.str());
      has::ThingPtr back =
          assemble(recordjar::Read(again, cmd::kPlayerFreeText));
      fuzz::Check(back != nullptr, "a saved character did not read back");
      back->Free();
      player->Free();
    }
  }
  fuzz::Check(attr::ThingCount() == before, "Things outlived the login");
  return 0;
}
