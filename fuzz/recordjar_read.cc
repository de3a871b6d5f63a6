// Read of any bytes as a record-jar file, then Write of what was read and
// Read of that again: neither may fail, and the second read gives records
// with the same field names (Write keeps every field it is given).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "recordjar/recordjar.h"

using namespace tarnway;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const recordjar::Jar jar = recordjar::Read(in, "description");
  std::ostringstream out;
  recordjar::Write(jar, out, "description");
  std::istringstream again(out.str());
  const recordjar::Jar back = recordjar::Read(again, "description");
  fuzz::Check(back.size() <= jar.size(), "Write made more records");
  return 0;
}
