/*
 * Answers a MSSP request with the operator's settings and with live figures from the player list
 * and the zones, gathered again on each call.
 */
#include "server/server_status.h"

#include <chrono>
#include <string>

#include "comms/telnet/telnet.h"
#include "config/config.h"
#include "stats/player_list.h"
#include "zones/zones.h"

namespace tarnway::server {
namespace {

// The start of the process, close enough to the server's: static
// initialisation runs before main.
const std::chrono::system_clock::time_point kStarted =
    std::chrono::system_clock::now();

}  // namespace

comms::telnet::MsspVars ServerStatus() {
  // UPTIME goes out as the Unix time of the start in seconds, not as a length of time, so it stays
  // the same for the life of the process image.
  const auto started = std::chrono::duration_cast<std::chrono::seconds>(
                           kStarted.time_since_epoch())
                           .count();
  // Two zones with 10 and 5 locations give AREAS 2 and ROOMS 15.
  size_t rooms = 0;
  for (const auto& [key, zone] : zones::Zones()) rooms += zone.locations.size();
  comms::telnet::MsspVars vars = {
      {"NAME", config::Mssp.Name},
      {"PLAYERS", std::to_string(stats::Players().Len())},
      {"UPTIME", std::to_string(started)},
      {"CODEBASE", "Tarnway"},
      {"FAMILY", "Custom"},
      {"PORT", config::Server.Port},
      {"AREAS", std::to_string(zones::Zones().size())},
      {"ROOMS", std::to_string(rooms)},
      {"GAMEPLAY", "Adventure"},
      {"PAY TO PLAY", "0"},
      {"PAY FOR PERKS", "0"},
  };
  // Optional settings: one left empty is omitted altogether rather than sent with an empty value.
  const std::pair<const char*, const std::string*> kSet[] = {
      {"CONTACT", &config::Mssp.Contact},
      {"WEBSITE", &config::Mssp.Website},
      {"LOCATION", &config::Mssp.Location},
      {"LANGUAGE", &config::Mssp.Language},
      {"GENRE", &config::Mssp.Genre},
      {"STATUS", &config::Mssp.Status},
  };
  for (const auto& [name, value] : kSet) {
    if (!value->empty()) vars.push_back({name, *value});
  }
  return vars;
}

std::unique_ptr<comms::Presentation> NewTelnetPresentation() {
  // Hands over the function, not its result, so the list is not fixed when the connection opens.
  return std::make_unique<comms::telnet::Telnet>(
      comms::telnet::Telnet::Settings{.mssp = ServerStatus});
}

}  // namespace tarnway::server
