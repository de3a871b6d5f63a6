// The process entry: takes no arguments and reads no command line. It runs
// the start-up order: configuration first, then the resource statistics, the
// world and finally the listener for the rest of the process's life.
#include "attr/register.h"
#include "config/config.h"
#include "log/log.h"
#include "zones/zones.h"

int main() {
  using namespace tarnway;

  // C++ gives static objects in different files no dependable order of
  // initialisation, so nothing may read a setting from a static initialiser.
  // Loading the configuration is therefore the first thing main does, and
  // whatever is sized from a setting (the player slot pool and the message
  // buffer pool, both from Server.MaxPlayers) is built after this call, on
  // first use or explicitly below.
  config::Load();

  // Hook: stats::Start() — periodic resource statistics.

  // Load and link the world from DataDir/zones; records are decoded through
  // the attribute keywords, so those are registered first.
  attr::RegisterMarshalers();
  zones::Load();

  // Hook: comms::Listen(config::Server.Host, config::Server.Port) — returns
  // only when the listener cannot be set up; the process then ends normally.

  log::Printf("Start-up complete: nothing more to run yet.");
  return 0;
}
