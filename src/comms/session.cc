#include "comms/session.h"

#include <mutex>

namespace tarnway::comms {
namespace {

class quietSession : public Session {
 public:
  std::optional<has::Error> Parse(std::string_view) override {
    return std::nullopt;
  }
  void Close() override {}
};

std::mutex factory_mu;
SessionFactory& factory() {
  static SessionFactory f;
  return f;
}

}  // namespace

void SetFrontendFactory(SessionFactory f) {
  std::lock_guard<std::mutex> lock(factory_mu);
  factory() = std::move(f);
}

std::unique_ptr<Session> NewSession(log::Conn log,
                                    std::shared_ptr<has::Writer> out) {
  SessionFactory f;
  {
    std::lock_guard<std::mutex> lock(factory_mu);
    f = factory();
  }
  if (!f) return std::make_unique<quietSession>();
  return f(std::move(log), std::move(out));
}

}  // namespace tarnway::comms
