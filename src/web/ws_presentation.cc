// WsPresentation (see web/ws_presentation.h).
#include "web/ws_presentation.h"

#include "log/log.h"
#include "web/ws_frames.h"

namespace tarnway::web {
namespace {

// JSON escapes every control character, so an encoded message never holds a
// raw line feed: the line feed after it is where it ends.
void message(std::string frame, std::string& out) {
  out += frame;
  out += '\n';
}

}  // namespace

void WsPresentation::Decode(std::string_view raw, std::string& lines,
                            std::string&) {
  lines.append(raw);
}

void WsPresentation::EncodeText(std::string_view text, std::string& out) {
  std::string laid;
  comms::LayOut(text, settings_, laid);
  if (!laid.empty()) message(TextFrame(laid), out);
}

void WsPresentation::EncodePrompted(std::string_view text,
                                    std::string_view prompt, std::string& out) {
  EncodeText(text, out);
  std::string laid;
  comms::LayOut(prompt, settings_, laid);
  message(PromptFrame(laid), out);
}

void WsPresentation::EncodeEcho(bool on, std::string& out) {
  message(EchoFrame(on), out);
}

void WsPresentation::EncodeGmcp(std::string_view package, std::string_view json,
                                std::string& out) {
  std::optional<std::string> frame = GmcpFrame(package, json);
  if (!frame) {
    log::Printf("GMCP {} not sent: its body is not JSON", package);
    return;
  }
  message(std::move(*frame), out);
}

}  // namespace tarnway::web
