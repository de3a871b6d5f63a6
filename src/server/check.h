// The world check behind `tarnway --check`: the configuration and the zones
// loaded as start-up loads them, with every warning they log counted.
// Start-up thread only; nothing else may have loaded the world.
#ifndef TARNWAY_SERVER_CHECK_H_
#define TARNWAY_SERVER_CHECK_H_

#include <optional>
#include <string>

namespace tarnway::server {

// Sets TARNWAY_DIR to `path` when there is one and loads the configuration,
// the attribute keywords, command processing and the zones, in the order of
// main. The log goes to standard error as usual.
void LoadWorld(const std::optional<std::string>& path);

// Sets TARNWAY_DIR to `path` when there is one, loads the configuration
// and the zones (the log goes to standard error as usual), logs a closing
// line with the number of warnings (the linter's included, zones/lint.h) and
// returns the exit status: 0 when there were none, 1 otherwise. Opens no port
// and starts no statistics.
int Check(const std::optional<std::string>& path);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_CHECK_H_
