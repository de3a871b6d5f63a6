/*
 * Holds one installed reboot action behind a mutex; RequestReboot copies it out and calls the copy
 * after unlocking, so a slow action blocks nobody and may even install another without deadlock.
 */
#include "admin/reboot_action.h"

#include <utility>

#include "sync/mutex.h"

namespace tarnway::admin {
namespace {

struct Installed {
  sync::Mutex mu;
  RebootAction action GUARDED_BY(mu);
};

Installed& installed() {
  static Installed* const i = new Installed;
  return *i;
}

}  // namespace

void SetRebootAction(RebootAction action) {
  Installed& i = installed();
  sync::MutexLock lock(i.mu);
  i.action = std::move(action);
}

bool RequestReboot(RebootRequest request) {
  RebootAction action;
  {
    Installed& i = installed();
    sync::MutexLock lock(i.mu);
    action = i.action;
  }
  if (!action) return false;
  action(std::move(request));
  return true;
}

}  // namespace tarnway::admin
