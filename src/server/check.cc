#include "server/check.h"

#include <stdlib.h>

#include "attr/register.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "log/log.h"
#include "zones/lint.h"
#include "zones/zones.h"

namespace tarnway::server {

void LoadWorld(const std::optional<std::string>& path) {
  if (path) ::setenv("TARNWAY_DIR", path->c_str(), 1);

  // The order of main: settings, attribute keywords, command processing
  // (zone loading schedules events), then the world.
  config::Load();
  attr::RegisterMarshalers();
  cmd::Install();
  zones::Load();
}

int Check(const std::optional<std::string>& path) {
  LoadWorld(path);
  zones::Lint(zones::Zones());

  const uint64_t warnings = log::Warnings();
  if (warnings == 0) {
    log::Printf("Check passed: no warnings.");
    return 0;
  }
  log::Printf("Check failed: {} warning{}.", warnings,
              warnings == 1 ? "" : "s");
  return 1;
}

}  // namespace tarnway::server
