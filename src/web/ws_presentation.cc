// WsPresentation (see web/ws_presentation.h).
#include "web/ws_presentation.h"

#include "log/log.h"
#include "web/ws_frames.h"

namespace tarnway::web {

void WsPresentation::Decode(std::string_view raw, std::string& lines,
                            comms::Chunks&) {
  // The bytes are already lines ended by line feeds, so they pass unchanged and nothing is put in
  // the reply.
  lines.append(raw);
}

void WsPresentation::EncodeText(std::string_view text, comms::Chunks& out) {
  std::string laid;
  comms::LayOut(text, settings_, laid);
  // Empty text sends no frame, so EncodePrompted with no text gives the prompt frame alone.
  if (!laid.empty()) out.push_back(TextFrame(laid));
}

void WsPresentation::EncodePrompted(std::string_view text,
                                    std::string_view prompt,
                                    comms::Chunks& out) {
  EncodeText(text, out);
  std::string laid;
  comms::LayOut(prompt, settings_, laid);
  // Sent even when the prompt is empty, unlike text. It comes after the text frame, so the client
  // gets the output before the prompt.
  out.push_back(PromptFrame(laid));
}

void WsPresentation::EncodeEcho(bool on, comms::Chunks& out) {
  out.push_back(EchoFrame(on));
}

void WsPresentation::EncodeGmcp(std::string_view package, std::string_view json,
                                comms::Chunks& out) {
  std::optional<std::string> frame = GmcpFrame(package, json);
  // Nothing has been added to out yet, so a dropped message leaves the other chunks as they were.
  if (!frame) {
    log::Printf("GMCP {} not sent: its body is not JSON", package);
    return;
  }
  out.push_back(std::move(*frame));
}

}  // namespace tarnway::web
