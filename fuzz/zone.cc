// Zone loading of any bytes as the only zone file: Load must log what it
// cannot use and never fail, and the world it makes frees back to the Thing
// count it started from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "attr/register.h"
#include "attr/thing.h"
#include "config/config.h"
#include "event/queue.h"
#include "fuzz_support.h"
#include "zones/zones.h"

using namespace tarnway;

namespace {

std::filesystem::path zoneFile() {
  static const std::filesystem::path* file = [] {
    std::string dir =
        (std::filesystem::temp_directory_path() / "tarnway-fuzz-zone-XXXXXX")
            .string();
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    std::filesystem::create_directories(std::filesystem::path(dir) / "zones");
    config::Server.DataDir = dir;
    return new std::filesystem::path(std::filesystem::path(dir) / "zones" /
                                     "fuzz.wrj");
  }();
  return *file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  attr::RegisterMarshalers();
  zoneFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(zoneFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data),
              static_cast<std::streamsize>(size));
  }
  const uint64_t before = attr::ThingCount();
  zones::Load();
  event::DiscardAllForTest();
  zones::ResetForTest();
  fuzz::Check(attr::ThingCount() == before, "Things outlived their zone");
  return 0;
}
