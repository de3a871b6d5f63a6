#include "comms/telnet/presentation.h"

#include "comms/telnet/server_status.h"

namespace tarnway::comms::telnet {

void TelnetPresentation::Start(Chunks& out) {
  telnet_.Start();
  LastChunk(out) += telnet_.TakeOutput();
}

void TelnetPresentation::Decode(std::string_view raw, std::string& lines,
                                Chunks& reply) {
  // The width, terminal and colour the events tell of are already applied
  // by the layer to what it encodes next; received GMCP is not used yet.
  telnet_.Feed(raw, lines);
  LastChunk(reply) += telnet_.TakeOutput();
}

void TelnetPresentation::EncodeText(std::string_view text, Chunks& out) {
  telnet_.Write(text);
  LastChunk(out) += telnet_.TakeOutput();
}

void TelnetPresentation::EncodePrompted(std::string_view text,
                                        std::string_view prompt, Chunks& out) {
  telnet_.WritePrompted(text, prompt);
  LastChunk(out) += telnet_.TakeOutput();
}

void TelnetPresentation::EncodeEcho(bool on, Chunks& out) {
  telnet_.SetEcho(on);
  LastChunk(out) += telnet_.TakeOutput();
}

void TelnetPresentation::EncodeGmcp(std::string_view package,
                                    std::string_view json, Chunks& out) {
  telnet_.SendGmcp(package, json);
  LastChunk(out) += telnet_.TakeOutput();
}

void TelnetPresentation::Finish(Chunks& out) {
  telnet_.Close();
  LastChunk(out) += telnet_.TakeOutput();
}

std::unique_ptr<Presentation> NewTelnetPresentation() {
  return std::make_unique<TelnetPresentation>(
      Telnet::Settings{.mssp = ServerStatus});
}

}  // namespace tarnway::comms::telnet
