#include "event/throw_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tarnway::event {
namespace {

constexpr int kMaxFrames = 48;

// The last throw on this thread. Plain data: filled inside __cxa_throw,
// where nothing may allocate or throw.
struct ThrowSite {
  const void* object = nullptr;
  int depth = 0;
  void* frames[kMaxFrames];
};

thread_local ThrowSite last_throw;

using ThrowFn = void (*)(void*, std::type_info*, void (*)(void*));

ThrowFn realThrow() {
  static ThrowFn real =
      reinterpret_cast<ThrowFn>(dlsym(RTLD_NEXT, "__cxa_throw"));
  return real;
}

std::string demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// "dir/binary(mangled+0x1f) [0xaddr]" becomes "demangled+0x1f (binary)".
std::string frameText(const char* symbol) {
  std::string s(symbol);
  auto open = s.find('(');
  auto plus = s.find('+', open == std::string::npos ? 0 : open);
  auto close = s.find(')', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos ||
      plus == std::string::npos || plus > close) {
    return s;
  }
  std::string binary = s.substr(0, open);
  auto slash = binary.rfind('/');
  if (slash != std::string::npos) binary = binary.substr(slash + 1);
  std::string name = s.substr(open + 1, plus - open - 1);
  // Local functions have no exported name: "?" and the offset in the file.
  return fmt::format("{}{} ({})", name.empty() ? "?" : demangle(name.c_str()),
                     s.substr(plus, close - plus), binary);
}

std::string formatFrames(void* const* frames, int depth, int skip) {
  std::string out;
  if (depth <= skip) return out;
  std::unique_ptr<char*, void (*)(void*)> symbols(
      backtrace_symbols(frames + skip, depth - skip), std::free);
  for (int i = 0; i < depth - skip; ++i) {
    fmt::format_to(std::back_inserter(out), "\n#{} {}", i,
                   symbols ? frameText(symbols.get()[i]) : std::string("?"));
  }
  return out;
}

}  // namespace

std::string CaughtTrace(const std::exception* caught) {
  const ThrowSite& site = last_throw;
  bool same =
      site.depth > 0 &&
      (caught == nullptr || dynamic_cast<const void*>(caught) == site.object);
  if (same) {
    // Frame 0 is __cxa_throw itself.
    return "stack trace where thrown:" +
           formatFrames(site.frames, site.depth, 1);
  }
  void* frames[kMaxFrames];
  int depth = backtrace(frames, kMaxFrames);
  return "stack trace where caught (throw site unknown):" +
         formatFrames(frames, depth, 1);
}

std::string CaughtValue(const std::exception* caught) {
  if (caught != nullptr) return caught->what();
  const std::type_info* type = abi::__cxa_current_exception_type();
  return "unknown failure of type " +
         (type != nullptr ? demangle(type->name()) : std::string("?"));
}

}  // namespace tarnway::event

// Every throw in the process passes here first: record where it happened,
// then hand over to the C++ runtime's own __cxa_throw.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type,
                            void (*destroy)(void*)) {
  auto& site = tarnway::event::last_throw;
  site.object = object;
  site.depth = backtrace(site.frames, tarnway::event::kMaxFrames);
  auto real = tarnway::event::realThrow();
  if (real == nullptr) std::abort();  // No runtime to throw with.
  real(object, type, destroy);
  __builtin_unreachable();
}
}  // namespace __cxxabiv1
