// TelnetPresentation: the telnet layer (Telnet) as the presentation of a
// plain TCP connection: the connection calls it under its output lock, so
// option replies, text and GMCP leave in the order they were made, which the
// MCCP2 stream needs. See comms/presentation.h for the threads.
#ifndef TARNWAY_COMMS_TELNET_PRESENTATION_H_
#define TARNWAY_COMMS_TELNET_PRESENTATION_H_

#include <memory>
#include <string>
#include <string_view>

#include "comms/presentation.h"
#include "comms/telnet/telnet.h"

namespace tarnway::comms::telnet {

class TelnetPresentation : public Presentation {
 public:
  explicit TelnetPresentation(Telnet::Settings settings = {})
      : telnet_(std::move(settings)) {}

  void Start(Chunks& out) override;
  void Decode(std::string_view raw, std::string& lines, Chunks& reply) override;
  void EncodeText(std::string_view text, Chunks& out) override;
  void EncodePrompted(std::string_view text, std::string_view prompt,
                      Chunks& out) override;
  void EncodeEcho(bool on, Chunks& out) override;
  void EncodeGmcp(std::string_view package, std::string_view json,
                  Chunks& out) override;
  bool WantsGmcp(std::string_view package) const override {
    return telnet_.WantsGmcp(package);
  }
  void SetColour(bool on) override { telnet_.SetColour(on); }
  bool Colour() const override { return telnet_.Colour(); }
  void Finish(Chunks& out) override;

  const Telnet& Layer() const { return telnet_; }

 private:
  Telnet telnet_;
};

// The presentation of a new plain TCP connection, with this server's MSSP
// status (ServerStatus).
std::unique_ptr<Presentation> NewTelnetPresentation();

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_PRESENTATION_H_
