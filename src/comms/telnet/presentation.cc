#include "comms/telnet/presentation.h"

#include "comms/telnet/server_status.h"

namespace tarnway::comms::telnet {

void TelnetPresentation::Start(std::string& out) {
  telnet_.Start();
  out += telnet_.TakeOutput();
}

void TelnetPresentation::Decode(std::string_view raw, std::string& lines,
                                std::string& reply) {
  // The width, terminal and colour the events tell of are already applied
  // by the layer to what it encodes next; received GMCP is not used yet.
  telnet_.Feed(raw, lines);
  reply += telnet_.TakeOutput();
}

void TelnetPresentation::EncodeText(std::string_view text, std::string& out) {
  telnet_.Write(text);
  out += telnet_.TakeOutput();
}

void TelnetPresentation::EncodePrompted(std::string_view text,
                                        std::string_view prompt,
                                        std::string& out) {
  telnet_.WritePrompted(text, prompt);
  out += telnet_.TakeOutput();
}

void TelnetPresentation::EncodeEcho(bool on, std::string& out) {
  telnet_.SetEcho(on);
  out += telnet_.TakeOutput();
}

void TelnetPresentation::EncodeGmcp(std::string_view package,
                                    std::string_view json, std::string& out) {
  telnet_.SendGmcp(package, json);
  out += telnet_.TakeOutput();
}

void TelnetPresentation::Finish(std::string& out) {
  telnet_.Close();
  out += telnet_.TakeOutput();
}

std::unique_ptr<Presentation> NewTelnetPresentation() {
  return std::make_unique<TelnetPresentation>(
      Telnet::Settings{.mssp = ServerStatus});
}

}  // namespace tarnway::comms::telnet
