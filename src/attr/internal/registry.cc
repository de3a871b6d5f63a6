#include "attr/internal/registry.h"

#include <functional>
#include <map>
#include <string>

#include "sync/mutex.h"
#include "text/strings.h"

namespace tarnway::attr::internal {
namespace {

// Filled at start-up and read while things load; the mutex makes a late or
// repeated registration (tests) harmless.
struct Registry {
  sync::Mutex mu;
  std::map<std::string, const has::Marshaler*, std::less<>> by_keyword
      GUARDED_BY(mu);
};

Registry& registry() {
  static Registry* r = new Registry;  // Never destroyed: used until exit.
  return *r;
}

}  // namespace

void AddMarshaler(const has::Marshaler& prototype,
                  std::initializer_list<std::string_view> keywords) {
  Registry& r = registry();
  sync::MutexLock lock(r.mu);
  for (std::string_view keyword : keywords) {
    r.by_keyword[text::ToUpper(keyword)] = &prototype;
  }
}

const has::Marshaler* Marshalers(std::string_view keyword) {
  Registry& r = registry();
  sync::MutexLock lock(r.mu);
  auto it = r.by_keyword.find(keyword);
  return it == r.by_keyword.end() ? nullptr : it->second;
}

}  // namespace tarnway::attr::internal
