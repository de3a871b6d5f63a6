// Gmcp: the GMCP conversation of one connection: splits what the client sends
// into package and JSON, keeps its Core.Hello and the packages it said it
// supports (Core.Supports.Set, .Add, .Remove), and frames what the server
// sends. Owned by its connection's thread.
#ifndef TARNWAY_COMMS_TELNET_GMCP_H_
#define TARNWAY_COMMS_TELNET_GMCP_H_

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::comms::telnet {

// One GMCP message: "Package.Name" and its JSON text (may be empty).
struct GmcpMessage {
  std::string package;
  std::string json;
};

class Gmcp {
 public:
  // A client cannot make the list of supported packages longer than this.
  static constexpr size_t kMaxSupports = 64;

  // Splits and checks a received message: the package is printable ASCII
  // without spaces, the rest (after one space) well-formed JSON. Core
  // messages are taken in here as well. Nothing for anything malformed.
  std::optional<GmcpMessage> Receive(std::string_view body);

  // Whether a package may go to this client: Core always; others when the
  // client never sent a Core.Supports list or the list names the package
  // or one of its leading parts ("Comm" or "Comm.Channel" for
  // "Comm.Channel.Text").
  bool Wants(std::string_view package) const;

  // The body of an outgoing message: "package json" or just the package.
  static std::string Frame(std::string_view package, std::string_view json);

  const std::string& ClientName() const { return client_; }
  const std::string& ClientVersion() const { return version_; }
  // Whether a Core.Supports list came, and the packages it holds now.
  bool Listed() const { return listed_; }
  const std::set<std::string, std::less<>>& Supports() const {
    return supports_;
  }
  // What an earlier process of this server had been told (a reboot); at
  // most kMaxSupports packages are kept.
  void Restore(std::string client, std::string version, bool listed,
               const std::vector<std::string>& supports);

 private:
  void supports(std::string_view verb, std::string_view json);

  std::string client_;
  std::string version_;
  bool listed_ = false;  // a Core.Supports list came
  std::set<std::string, std::less<>> supports_;
};

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_GMCP_H_
