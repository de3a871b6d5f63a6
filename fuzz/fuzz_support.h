// Shared by the libFuzzer targets of this directory: quiet logging (the
// decoders and loaders log every bad value, which would drown the fuzzer's
// own output and slow it down) and a check that stops the run with a message
// when a property does not hold. Header only; each target is one thread.
#ifndef TARNWAY_FUZZ_FUZZ_SUPPORT_H_
#define TARNWAY_FUZZ_FUZZ_SUPPORT_H_

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "log/log.h"
#include "text/strings.h"

namespace tarnway::fuzz {

// Sends log lines nowhere; call once, from LLVMFuzzerInitialize.
inline void QuietLog() {
  log::SetSink([](std::string_view) {});
}

// Aborts (a crash the fuzzer keeps as an artifact) when `ok` is false.
inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

// As Check for got == want, printing both (quoted, escaped) when they differ.
inline void CheckEqual(std::string_view got, std::string_view want,
                       const char* what) {
  if (got == want) return;
  std::fprintf(stderr, "got:  %s\nwant: %s\n", text::Quote(got).c_str(),
               text::Quote(want).c_str());
  Check(false, what);
}

}  // namespace tarnway::fuzz

#endif  // TARNWAY_FUZZ_FUZZ_SUPPORT_H_
