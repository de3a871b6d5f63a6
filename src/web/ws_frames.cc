// The WebSocket framing (see web/ws_frames.h).
#include "web/ws_frames.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "has/resume_line.h"
#include "text/strings.h"
#include "text/wipe.h"

namespace tarnway::web {
namespace {

// Keys keep their order, so frames read as documented: "t" first.
using json = nlohmann::ordered_json;

// An indent of -1 puts the whole object on one line. With the replace handler, bytes that are not
// UTF-8 do not make dump throw.
std::string dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string typed(std::string_view type, std::string_view data) {
  json j;
  j["t"] = type;
  j["d"] = std::string(data);
  return dump(j);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  // Takes off one line feed only: "look\n" gives one line, but "look\n\n" gives "look" and an
  // empty line.
  if (text.ends_with('\n')) text.remove_suffix(1);
  size_t pos = 0;
  // A line is added before the test for the end, so the result holds at least one line, even for
  // empty text.
  while (true) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A loop, because a line that starts with the mark twice would still start with it after one
    // removal. It ends only because the mark is not empty.
    while (line.starts_with(has::kResumeMark)) {
      line.remove_prefix(has::kResumeMark.size());
    }
    lines.emplace_back(line);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

}  // namespace

std::string TextFrame(std::string_view text) { return typed("text", text); }

std::string PromptFrame(std::string_view prompt) {
  return typed("prompt", prompt);
}

std::string EchoFrame(bool on) {
  return on ? R"({"t":"echo","d":true})" : R"({"t":"echo","d":false})";
}

std::optional<std::string> GmcpFrame(std::string_view package,
                                     std::string_view data) {
  json j;
  j["t"] = "gmcp";
  j["p"] = std::string(package);
  if (!data.empty()) {
    json body = json::parse(data, nullptr, false);
    // Parsing with exceptions off reports bad JSON as a discarded value, which must not reach the
    // frame.
    if (body.is_discarded()) return std::nullopt;
    j["d"] = std::move(body);
  }
  return dump(j);
}

std::vector<std::string> LinesFromFrame(std::string_view payload) {
  json j = json::parse(payload, nullptr, false);
  // Valid JSON that is not an object is typed text too: a player who sends 42 has typed the line
  // "42".
  if (j.is_discarded() || !j.is_object()) return splitLines(payload);
  auto t = j.find("t");
  auto d = j.find("d");
  // The type of "d" is checked before get_ref below, which throws when the value is not a string.
  if (t == j.end() || !t->is_string() || *t != "line" || d == j.end() ||
      !d->is_string()) {
    return {};
  }
  return splitLines(d->get_ref<const std::string&>());
}

std::optional<std::string> ResumeTokenOfFrame(std::string_view payload) {
  json j = json::parse(payload, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto t = j.find("t");
  auto p = j.find("p");
  if (t == j.end() || *t != "gmcp" || p == j.end() || !p->is_string() ||
      text::ToUpper(p->get_ref<const std::string&>()) != "CORE.RESUME") {
    return std::nullopt;
  }
  auto d = j.find("d");
  // An empty token, not nullopt: the frame is still a resume message, and the caller must not go
  // on to read it as typed lines.
  if (d == j.end() || !d->is_object()) return std::string();
  auto token = d->find("token");
  if (token == d->end() || !token->is_string()) return std::string();
  const std::string& s = token->get_ref<const std::string&>();
  // Spaces, control characters and bytes above 126 fail, whether char is signed or not. A line
  // feed in the token would end the resume line early and turn the rest into a line of its own.
  bool printable = std::all_of(s.begin(), s.end(),
                               [](char c) { return c > ' ' && c < 127; });
  if (s.size() > kMaxResumeToken || !printable) return std::string();
  return s;
}

FrameInput AppendFrameLines(std::string_view payload, std::string& in,
                            bool resume) {
  // Asked first, since LinesFromFrame gives nothing for a "gmcp" message and the token would be
  // lost. A late token leaves `in` as it was.
  if (std::optional<std::string> token = ResumeTokenOfFrame(payload)) {
    FrameInput got = FrameInput::kLateResume;
    if (resume) {
      in += has::kResumeMark;
      in += *token;
      in += '\n';
      got = FrameInput::kResume;
    }
    text::Wipe(*token);
    return got;
  }
  for (std::string& line : LinesFromFrame(payload)) {
    in += line;
    in += '\n';
    text::Wipe(line);
  }
  return FrameInput::kLines;
}

}  // namespace tarnway::web
