// VERSION: the server's version and the compiler that built it. Any words
// are ignored.
#include <string>

#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

namespace {

constexpr std::string_view kVersion = "v0.0.17";

#if defined(__clang__)
constexpr std::string_view kToolchain = "clang++";
constexpr std::string_view kToolchainVersion = __clang_version__;
#elif defined(__GNUC__)
constexpr std::string_view kToolchain = "g++";
constexpr std::string_view kToolchainVersion = __VERSION__;
#else
constexpr std::string_view kToolchain = "unknown";
constexpr std::string_view kToolchainVersion = "unknown";
#endif

std::string_view versionText() {
  return kVersion.empty() ? std::string_view("unknown") : kVersion;
}

}  // namespace

void Version(State& s) {
  s.msg.Actor->SendInfo("Version ", versionText(), ", built with ", kToolchain,
                        " version ", kToolchainVersion);
  s.ok = true;
}

}  // namespace tarnway::cmd
