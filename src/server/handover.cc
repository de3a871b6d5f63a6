/*
 * Carries the server's connections across a reboot in a record jar file: a header record, one
 * record for each connection, then the token records. WriteHandover builds the jar with
 * HandoverJar and writes it out; ReadHandover loads the file, removes it and rebuilds the state
 * with HandoverFromJar. The two directions share nothing but the field names and the stage table,
 * so a change to one side needs its match on the other. Reading is lenient: a bad field takes a
 * default and a bad connection record is skipped, while a wrong header rejects the whole file.
 */
#include "server/handover.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "admin/bans.h"
#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"

namespace tarnway::server {
namespace {

namespace encode = recordjar::encode;
namespace decode = recordjar::decode;

// No field of the file is free text.
constexpr std::string_view kNoFreeText = "";

// Both directions go through this table. A stage without an entry here would be written with no
// STAGE field, and its connection dropped on reading.
constexpr std::pair<CarriedConnection::Stage, std::string_view> kStages[] = {
    {CarriedConnection::Stage::kLogin, "login"},
    {CarriedConnection::Stage::kMenu, "menu"},
    {CarriedConnection::Stage::kGame, "game"},
};

// A missing field and an empty one look the same to callers, which lets the writer leave out empty
// values.
std::string field(const recordjar::Record& r, std::string_view name) {
  auto it = r.find(std::string(name));
  return it == r.end() ? std::string() : it->second;
}

// Missing or unreadable counts as false.
bool flag(const recordjar::Record& r, std::string_view name) {
  return decode::ReadBoolean(field(r, name)).value_or(false);
}

int64_t number(const recordjar::Record& r, std::string_view name,
               int64_t otherwise) {
  return decode::ReadInteger(field(r, name)).value_or(otherwise);
}

// The telnet option sides as "option:us:him" words.
std::string optionsField(
    const std::vector<comms::telnet::Negotiation::Sides>& o) {
  std::string out;
  for (const auto& s : o) {
    if (!out.empty()) out += ' ';
    out += std::to_string(s.option) + ":" + std::to_string(s.us) + ":" +
           std::to_string(s.him);
  }
  return out;
}

std::vector<comms::telnet::Negotiation::Sides> readOptions(
    std::string_view data) {
  std::vector<comms::telnet::Negotiation::Sides> out;
  std::istringstream words{std::string(data)};
  for (std::string word; words >> word;) {
    unsigned option = 0, us = 0, him = 0;
    char end = 0;
    // The trailing %c catches leftovers: "24:1:0" converts three items and is kept, "24:1:0x"
    // converts four and "24:1" two, so both are dropped. The limits also keep the casts to uint8_t
    // below from cutting a value short.
    if (std::sscanf(word.c_str(), "%u:%u:%u%c", &option, &us, &him, &end) !=
            3 ||
        option > 255 || us > 3 || him > 3) {
      continue;
    }
    out.push_back({static_cast<uint8_t>(option), static_cast<uint8_t>(us),
                   static_cast<uint8_t>(him)});
  }
  return out;
}

// Input bytes as hexadecimal digits: every byte kept, line ends and all.
std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so a byte of 0x80 or more cannot turn into a negative index: 0xff gives "ff", 0x0d
  // gives "0d".
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Pairs up digits and ignores other characters, even between the two halves of a byte: "0d 0a"
// gives two bytes. A lone digit at the end is dropped.
std::string unhex(std::string_view digits) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  // The first digit of a pair, or -1 while none is waiting.
  int high = -1;
  for (char c : digits) {
    const int v = value(c);
    if (v < 0) continue;  // folding's white space
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

void putTelnet(const comms::telnet::Telnet::State& t, recordjar::Record& r) {
  r["SPEAKS"] = encode::Boolean(t.speaks);
  r["WIDTH"] = encode::Integer(t.width);
  r["EOR"] = encode::Boolean(t.eor);
  r["SGA"] = encode::Boolean(t.sga);
  r["GMCP"] = encode::Boolean(t.gmcp);
  r["NAWS"] = encode::Boolean(t.naws);
  r["TTYPE"] = encode::Boolean(t.ttype);
  r["CHARSETASKED"] = encode::Boolean(t.charset_asked);
  r["UTF8"] = encode::Boolean(t.utf8);
  r["ECHOOFF"] = encode::Boolean(t.echo_off);
  r["ECHOAGREED"] = encode::Boolean(t.echo_agreed);
  r["COLOUR"] = encode::Integer(t.colour_choice);
  r["MCCP2"] = encode::Boolean(t.mccp2);
  r["CLIENT"] = encode::String(t.client);
  r["TERMINAL"] = encode::String(t.terminal);
  // Written only when set, so that reading can tell "not known" from a value of 0.
  if (t.mtts) r["MTTS"] = encode::Integer(*t.mtts);
  r["TERMINALDONE"] = encode::Boolean(t.terminal_done);
  r["GMCPCLIENT"] = encode::String(t.gmcp_client);
  r["GMCPVERSION"] = encode::String(t.gmcp_version);
  r["GMCPLISTED"] = encode::Boolean(t.gmcp_listed);
  r["GMCPSUPPORTS"] = encode::StringList(t.gmcp_supports);
  r["OPTIONS"] = optionsField(t.options);
  r["HELD"] = hex(t.held);
  r["AFTERCR"] = encode::Boolean(t.after_cr);
}

comms::telnet::Telnet::State readTelnet(const recordjar::Record& r) {
  comms::telnet::Telnet::State t;
  t.speaks = flag(r, "SPEAKS");
  // A missing width keeps the default that State itself sets.
  t.width = static_cast<int>(number(r, "WIDTH", t.width));
  t.eor = flag(r, "EOR");
  t.sga = flag(r, "SGA");
  t.gmcp = flag(r, "GMCP");
  t.naws = flag(r, "NAWS");
  t.ttype = flag(r, "TTYPE");
  t.charset_asked = flag(r, "CHARSETASKED");
  t.utf8 = flag(r, "UTF8");
  t.echo_off = flag(r, "ECHOOFF");
  t.echo_agreed = flag(r, "ECHOAGREED");
  t.colour_choice = static_cast<int>(number(r, "COLOUR", -1));
  t.mccp2 = flag(r, "MCCP2");
  t.client = decode::String(field(r, "CLIENT"));
  t.terminal = decode::String(field(r, "TERMINAL"));
  // A value outside 32 bits leaves mtts unset; the cast alone would turn 4294967296 into 0.
  if (auto mtts = decode::ReadInteger(field(r, "MTTS"));
      mtts && *mtts >= 0 && *mtts <= UINT32_MAX) {
    t.mtts = static_cast<uint32_t>(*mtts);
  }
  t.terminal_done = flag(r, "TERMINALDONE");
  t.gmcp_client = decode::String(field(r, "GMCPCLIENT"));
  t.gmcp_version = decode::String(field(r, "GMCPVERSION"));
  t.gmcp_listed = flag(r, "GMCPLISTED");
  t.gmcp_supports = decode::StringList(field(r, "GMCPSUPPORTS"));
  t.options = readOptions(field(r, "OPTIONS"));
  t.held = unhex(field(r, "HELD"));
  t.after_cr = flag(r, "AFTERCR");
  return t;
}

}  // namespace

std::filesystem::path HandoverPath() {
  return std::filesystem::path(config::Server.DataDir) / "handover.wrj";
}

// The header has to be the first record, since HandoverFromJar looks for it there and nowhere
// else.
recordjar::Jar HandoverJar(const Handover& h) {
  recordjar::Jar jar;
  recordjar::Record header;
  header["HANDOVER"] = encode::Integer(kHandoverVersion);
  header["STARTED"] =
      encode::Integer(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          h.started.time_since_epoch())
                          .count());
  header["LOCK"] = encode::Integer(h.lock_fd);
  jar.push_back(std::move(header));
  for (const CarriedConnection& c : h.connections) {
    recordjar::Record r;
    r["FD"] = encode::Integer(c.fd);
    r["REMOTE"] = encode::String(c.remote);
    for (const auto& [stage, name] : kStages) {
      if (stage == c.stage) r["STAGE"] = std::string(name);
    }
    if (!c.account.empty()) r["ACCOUNT"] = encode::String(c.account);
    if (!c.character.empty()) r["CHARACTER"] = encode::String(c.character);
    r["UNREAD"] = hex(c.unread);
    r["RAW"] = hex(c.raw);
    putTelnet(c.telnet, r);
    jar.push_back(std::move(r));
  }
  // Copied as they are; reading knows them by their RESUMEHASH field, not by their place in the
  // jar.
  for (const recordjar::Record& t : h.tokens) jar.push_back(t);
  return jar;
}

std::optional<Handover> HandoverFromJar(const recordjar::Jar& jar) {
  // The emptiness test comes first because front() needs a record. A missing or unreadable version
  // is an empty optional, which never equals the number.
  if (jar.empty() ||
      decode::ReadInteger(field(jar.front(), "HANDOVER")) != kHandoverVersion) {
    log::Printf("Hand-over file has no header of version {}, not read",
                kHandoverVersion);
    return std::nullopt;
  }
  Handover h;
  const recordjar::Record& header = jar.front();
  // The file counts nanoseconds, and the system clock's own tick may be coarser, hence the
  // explicit cast.
  h.started = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(number(header, "STARTED", 0))));
  // Without a LOCK field this is -1, which AdoptDataLock refuses, so the caller has to acquire the
  // lock afresh.
  h.lock_fd = static_cast<int>(number(header, "LOCK", -1));
  for (size_t i = 1; i < jar.size(); ++i) {
    const recordjar::Record& r = jar[i];
    // Tested before the connection checks, so a token record needs neither a descriptor nor a
    // stage.
    if (r.contains("RESUMEHASH")) {
      h.tokens.push_back(r);
      continue;
    }
    CarriedConnection c;
    // The default of -1 fails the range check below, so a missing FD is handled like a bad one.
    // The upper bound there keeps the cast to int exact.
    const int64_t fd = number(r, "FD", -1);
    const std::string stage = field(r, "STAGE");
    bool known = false;
    for (const auto& [value, name] : kStages) {
      if (stage == name) {
        c.stage = value;
        known = true;
      }
    }
    // 0 to 2 are the standard streams, never a player's socket.
    if (fd <= 2 || fd > INT32_MAX || !known) {
      // Records are numbered from 1 with the header as the first, so the first connection is
      // record 2.
      log::Printf("Hand-over file record {} skipped: no descriptor or stage",
                  i + 1);
      continue;
    }
    c.fd = static_cast<int>(fd);
    c.remote = decode::String(field(r, "REMOTE"));
    c.account = decode::String(field(r, "ACCOUNT"));
    c.character = decode::String(field(r, "CHARACTER"));
    // Menu and game need both an account and a character. With either missing, the connection is
    // kept but goes back to login.
    if (c.stage != CarriedConnection::Stage::kLogin &&
        (c.account.empty() || c.character.empty())) {
      c.stage = CarriedConnection::Stage::kLogin;
    }
    c.unread = unhex(field(r, "UNREAD"));
    c.raw = unhex(field(r, "RAW"));
    c.telnet = readTelnet(r);
    h.connections.push_back(std::move(c));
  }
  return h;
}

bool WriteHandover(const std::filesystem::path& path, const Handover& h,
                   std::string* error) {
  // The whole text is built in memory first and handed over in one call. Mode 0600 limits the file
  // to its owner, as it holds players' unread input and the token records.
  std::ostringstream out;
  recordjar::Write(HandoverJar(h), out, kNoFreeText);
  return admin::WriteFileDurably(path, out.str(), error, 0600);
}

std::optional<Handover> ReadHandover(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Printf("Cannot read the hand-over file {}", path.string());
    return std::nullopt;
  }
  recordjar::Jar jar = recordjar::Read(in, kNoFreeText);
  in.close();
  // Read once: a later start must never take over descriptors again.
  std::error_code ec;
  // The error_code form does not throw: if the removal fails, that is logged and the jar already
  // in memory is still used.
  std::filesystem::remove(path, ec);
  if (ec) {
    log::Printf("Cannot remove the hand-over file {}: {}", path.string(),
                ec.message());
  }
  // Decoding comes after the removal, so a file with the wrong version is gone as well and is not
  // tried again at the next start.
  return HandoverFromJar(jar);
}

}  // namespace tarnway::server
