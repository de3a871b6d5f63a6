// VERSION: the server's version and the compiler that built it. Any words
// are ignored.
#include <string>

#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

namespace {

constexpr std::string_view kVersion = "v0.0.17";

#if defined(__clang__)
// Clang defines __GNUC__ too, so it has to be tested first; in the reverse order a Clang build
// would report itself as g++.
constexpr std::string_view kToolchain = "clang++";
constexpr std::string_view kToolchainVersion = __clang_version__;
#elif defined(__GNUC__)
constexpr std::string_view kToolchain = "g++";
constexpr std::string_view kToolchainVersion = __VERSION__;
#else
constexpr std::string_view kToolchain = "unknown";
constexpr std::string_view kToolchainVersion = "unknown";
#endif

}  // namespace

std::string_view ServerVersion() {
  // An empty kVersion is reported as "unknown", so the sentence Version sends has no gap in it; as
  // set here, the result is "v0.0.17".
  return kVersion.empty() ? std::string_view("unknown") : kVersion;
}

std::string ServerToolchain() {
  return std::string(kToolchain) + " version " + std::string(kToolchainVersion);
}

void Version(State& s) {
  // Only the actor is answered; observers are told nothing.
  s.msg.Actor->SendInfo("Version ", ServerVersion(), ", built with ",
                        ServerToolchain());
  s.ok = true;
}

}  // namespace tarnway::cmd
