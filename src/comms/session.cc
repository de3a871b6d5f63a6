#include "comms/session.h"

#include "sync/mutex.h"

namespace tarnway::comms {
namespace {

class QuietSession : public Session {
 public:
  std::optional<has::Error> Parse(std::string_view) override {
    return std::nullopt;
  }
  void Close() override {}
};

sync::Mutex factory_mu;
// A function-local static, so it is made before its first use whatever the
// order of static initialisation.
SessionFactory& factory() REQUIRES(factory_mu) {
  static SessionFactory f;
  return f;
}

}  // namespace

void SetFrontendFactory(SessionFactory f) {
  sync::MutexLock lock(factory_mu);
  factory() = std::move(f);
}

std::unique_ptr<Session> NewSession(log::Conn log,
                                    std::shared_ptr<has::Writer> out,
                                    has::Runner& runner) {
  SessionFactory f;
  {
    sync::MutexLock lock(factory_mu);
    f = factory();
  }
  if (!f) return std::make_unique<QuietSession>();
  return f(std::move(log), std::move(out), runner);
}

}  // namespace tarnway::comms
