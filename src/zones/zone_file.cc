// Reading one zone file: the header, then one Thing per record, sorted into
// locations (Things with Exits) and templates, then the zone's assembly.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "attr/creature_names.h"
#include "attr/exits.h"
#include "attr/pvp.h"
#include "attr/thing.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "text/fold.h"
#include "text/strings.h"
#include "zones/internal/steps.h"

namespace tarnway::zones::internal {
namespace {

// "open <path>: <reason>", the form every file error of the server takes.
std::string fileError(const char* op, const std::filesystem::path& file,
                      int err) {
  return std::string(op) + " " + file.string() + ": " + std::strerror(err);
}

// Reads the whole file; false, after logging, when it cannot be opened or
// closed. A read error ends the data early, like the end of the file.
bool readFile(const std::filesystem::path& file, const std::string& name,
              std::string& data) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    log::Warn("Error loading {}: {}", name, fileError("open", file, errno));
    return false;
  }
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  if (::close(fd) != 0) {
    log::Warn("Error closing {}: {}", name, fileError("close", file, errno));
    return false;
  }
  return true;
}

// Takes the header off the front of `jar` when there is one. False when the
// zone is disabled.
bool readHeader(recordjar::Jar& jar, const std::string& name, Zone& zone,
                size_t& first) {
  first = 0;
  const recordjar::Record& header = jar.front();
  auto zone_field = header.find("ZONE");
  if (zone_field == header.end()) return true;
  zone.name = recordjar::decode::String(zone_field->second);
  if (auto ref = header.find("REF"); ref != header.end()) {
    zone.ref = recordjar::decode::Keyword(ref->second);
  }
  if (auto disabled = header.find("DISABLED");
      disabled != header.end() &&
      recordjar::decode::Boolean(disabled->second)) {
    log::Printf("Disabled {}: {} ({})", name, zone.name, zone.ref);
    return false;
  }
  if (auto pvp = header.find("PVP"); pvp != header.end()) {
    zone.pvp = recordjar::decode::Boolean(pvp->second);
  }
  first = 1;
  return true;
}

// The zone's rule on players fighting players goes onto every location
// that has none of its own.
void applyPvP(Zone& zone) {
  if (!zone.pvp) return;
  for (auto& [ref, location] : zone.locations) {
    if (!attr::FindPvP(*location.thing).Found())
      location.thing->Add(attr::NewPvP(*zone.pvp));
  }
}

// The name before the colon of a line that reads as "Name: data", or empty.
std::string_view fieldNameOf(std::string_view line) {
  line = text::TrimLeftSpace(line);
  size_t end = 0;
  while (end < line.size() &&
         std::isalpha(static_cast<unsigned char>(line[end]))) {
    ++end;
  }
  const std::string_view name = line.substr(0, end);
  line = text::TrimLeftSpace(line.substr(end));
  return !name.empty() && line.starts_with(':') ? name : std::string_view();
}

// A record whose "%%" was left out swallows the next record: its fields
// become free text that players are shown as it is. Each line of the free
// text that reads as a field the loader knows is warned about, the first
// one of each record only: that is where the "%%" belongs.
void warnFieldsInFreeText(int number, std::string_view ref,
                          std::string_view free_text) {
  int line_number = 0;
  for (std::string_view rest = free_text; !rest.empty();) {
    const size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    rest =
        lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    ++line_number;
    const std::string_view name = fieldNameOf(line);
    if (!name.empty() && attr::IsRecordField(name)) {
      log::Warn(
          "[Record {}] Warning: line {} of the free text of {} reads as a "
          "field, is a %% missing before it? {}",
          number, line_number, ref, text::Quote(text::TrimSpace(line)));
      return;
    }
  }
}

// Makes the Thing of one record and files it as a location or template.
void addRecord(Zone& zone, int number, recordjar::Record record) {
  auto ref_field = record.find("REF");
  if (ref_field == record.end()) {
    log::Warn("[Record {}]: Not added to zone, no reference found", number);
    return;
  }
  std::string ref = recordjar::decode::Keyword(ref_field->second);
  std::string& description = record["DESCRIPTION"];
  warnFieldsInFreeText(number, ref, description);
  description = text::Unfold(description);

  has::ThingPtr thing = attr::NewThing();
  attr::Unmarshal(*thing, number, record);
  attr::AddCreatureNames(*thing);  // names no new character may take

  const bool location = attr::FindExits(*thing).Found();
  auto& table = location ? zone.locations : zone.store;
  auto [it, inserted] = table.try_emplace(ref);
  if (!inserted) {
    if (location) {
      log::Warn(
          "[Record {}] Warning: overwriting duplicate location reference {}",
          number, ref);
    } else {
      log::Warn("[Record {}] Warning: overwriting duplicate reference {}",
                number, ref);
    }
    // Nothing links to the earlier Thing yet; freeing it takes its Start
    // (if any) out of the registry.
    it->second.thing->Free();
  }
  if (!location) thing->NotUnique();
  it->second = TaggedThing{std::move(thing), std::move(record)};
}

}  // namespace

std::string DefaultZoneRef(size_t registered) {
  return "ZONE_" + std::to_string(registered);
}

Zone LoadZoneFile(const std::filesystem::path& file, size_t registered) {
  const std::string name = file.filename().string();
  Zone zone{DefaultZoneRef(registered), kUnknownZoneName, {}, {}, {}};

  std::string data;
  if (!readFile(file, name, data)) return zone;
  recordjar::Jar jar;
  {
    std::istringstream in(std::move(data));
    jar = recordjar::Read(in, "DESCRIPTION");
  }
  if (jar.empty()) {
    log::Warn("Ignoring empty zone: {}", name);
    return zone;
  }
  size_t first = 0;
  if (!readHeader(jar, name, zone, first)) return zone;
  if (jar.size() <= first) {
    log::Warn("Ignoring empty zone: {}", name);
    return zone;
  }

  log::Printf("Loading {}: {} ({})", name, zone.name, zone.ref);
  for (size_t i = first; i < jar.size(); ++i) {
    addRecord(zone, static_cast<int>(i - first), std::move(jar[i]));
  }
  jar.clear();
  applyPvP(zone);
  AssembleZone(zone);
  log::Printf("Loaded {}: {} ({})", name, zone.name, zone.ref);
  return zone;
}

}  // namespace tarnway::zones::internal
