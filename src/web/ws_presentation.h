// WsPresentation: how a WebSocket game connection looks (see
// comms/presentation.h). Text is laid out as for a plain telnet client (CR
// LF, colour kept) but not folded: the browser wraps it to the width of its
// window, which a fold at 80 would leave ragged on a narrow one. It goes as
// a text message; the prompt, echo and GMCP go as their own messages (see
// web/ws_frames.h). Each message
// is one chunk of the output, which WsTransport sends as one frame.
// Input needs nothing more: WsTransport has turned frames into lines.
// Threads as for every Presentation.
#ifndef TARNWAY_WEB_WS_PRESENTATION_H_
#define TARNWAY_WEB_WS_PRESENTATION_H_

#include <string>
#include <string_view>

#include "comms/presentation.h"

namespace tarnway::web {

class WsPresentation : public comms::Presentation {
 public:
  explicit WsPresentation(comms::TextSettings s = kUnfolded) : settings_(s) {}

  // The browser wraps the lines itself.
  static constexpr comms::TextSettings kUnfolded{.fold_width = 0};

  void Decode(std::string_view raw, std::string& lines,
              comms::Chunks& reply) override;
  void EncodeText(std::string_view text, comms::Chunks& out) override;
  void EncodePrompted(std::string_view text, std::string_view prompt,
                      comms::Chunks& out) override;
  void EncodeEcho(bool on, comms::Chunks& out) override;
  // A body that is not JSON is dropped with a log line.
  void EncodeGmcp(std::string_view package, std::string_view json,
                  comms::Chunks& out) override;
  // The web client takes every package.
  bool WantsGmcp(std::string_view) const override { return true; }
  // The player's COLOUR choice; without colour the text frames carry none.
  void SetColour(bool on) override { settings_.colour = on; }
  bool Colour() const override { return settings_.colour; }

 private:
  comms::TextSettings settings_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WS_PRESENTATION_H_
