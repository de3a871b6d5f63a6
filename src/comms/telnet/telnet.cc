#include "comms/telnet/telnet.h"

#include <algorithm>

#include "comms/telnet/codes.h"
#include "comms/telnet/colour.h"
#include "comms/telnet/mssp.h"
#include "log/log.h"
#include "text/fold.h"

namespace tarnway::comms::telnet {
namespace {

// What each side may turn on when the other asks (the Q method refuses
// every other option). TIMING-MARK and the server's side of ECHO are
// answered outside it (see negotiate). The client's ECHO is refused.
Negotiation options() {
  return Negotiation({
      {.option = kOptEcho, .us = false, .him = false},
      {.option = kOptSga, .us = true, .him = true},
      {.option = kOptTtype, .us = false, .him = true},
      {.option = kOptEor, .us = true, .him = false},
      {.option = kOptNaws, .us = false, .him = true},
      {.option = kOptCharset, .us = true, .him = true},
      {.option = kOptMssp, .us = true, .him = false},
      {.option = kOptMccp2, .us = true, .him = false},
      {.option = kOptGmcp, .us = true, .him = false},
  });
}

bool sameCharset(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool namesUtf8(std::string_view name) {
  return sameCharset(name, "UTF-8") || sameCharset(name, "UTF8");
}

}  // namespace

Telnet::Telnet(Settings settings)
    : settings_(std::move(settings)), q_(options()) {
  sb_.reserve(256);
}

Telnet::Telnet(Settings settings, const State& s)
    : Telnet(std::move(settings)) {
  restored_ = true;
  speaks_ = s.speaks;
  width_ = std::clamp(s.width, kMinWidth, kMaxWidth);
  eor_ = s.eor;
  sga_ = s.sga;
  gmcp_ = s.gmcp;
  naws_ = s.naws;
  ttype_ = s.ttype;
  charset_asked_ = s.charset_asked;
  utf8_ = s.utf8;
  echo_off_ = s.echo_off;
  echo_agreed_ = s.echo_agreed;
  colour_choice_ = s.colour_choice < 0 ? -1 : (s.colour_choice > 0 ? 1 : 0);
  term_.Restore(s.client, s.terminal, s.mtts, s.terminal_done);
  gmcp_state_.Restore(s.gmcp_client, s.gmcp_version, s.gmcp_listed,
                      s.gmcp_supports);
  q_.Restore(s.options);
  lines_.Restore(s.held, s.after_cr);
  mccp2_suspended_ = s.mccp2;
}

Telnet::~Telnet() = default;

void Telnet::Suspend(Chunks& out) {
  if (!compress_.On()) return;
  begin(out);
  compress_.Finish(*out_);
  mccp2_suspended_ = true;
  done();
}

void Telnet::Unsuspend(Chunks& out) {
  if (!mccp2_suspended_) return;
  begin(out);
  mccp2_suspended_ = false;
  // The option stays agreed: a new start marker begins a new stream.
  if (q_.Us(kOptMccp2)) startCompress();
  done();
}

Telnet::State Telnet::Save() const {
  State s;
  s.speaks = speaks_;
  s.width = width_;
  s.eor = eor_;
  s.sga = sga_;
  s.gmcp = gmcp_;
  s.naws = naws_;
  s.ttype = ttype_;
  s.charset_asked = charset_asked_;
  s.utf8 = utf8_;
  s.echo_off = echo_off_;
  s.echo_agreed = echo_agreed_;
  s.colour_choice = colour_choice_;
  s.mccp2 = mccp2_suspended_;
  s.client = term_.Client();
  s.terminal = term_.Type();
  s.mtts = term_.Mtts();
  s.terminal_done = term_.Done();
  s.gmcp_client = gmcp_state_.ClientName();
  s.gmcp_version = gmcp_state_.ClientVersion();
  s.gmcp_listed = gmcp_state_.Listed();
  s.gmcp_supports.assign(gmcp_state_.Supports().begin(),
                         gmcp_state_.Supports().end());
  s.options = q_.Save();
  s.held = std::string(lines_.HeldText());
  s.after_cr = lines_.AfterCr();
  return s;
}

void Telnet::put(std::string_view bytes) {
  if (compress_.On()) {
    compress_.Put(bytes, *out_);
  } else {
    out_->append(bytes);
  }
}

void Telnet::done() {
  compress_.Flush(*out_);
  out_ = nullptr;
}

void Telnet::putRaw(std::initializer_list<uint8_t> bytes) {
  std::string s;
  for (uint8_t b : bytes) s.push_back(static_cast<char>(b));
  put(s);
}

void Telnet::putEscaped(std::string_view bytes) {
  if (bytes.find('\xff') == std::string_view::npos) {
    put(bytes);
    return;
  }
  std::string escaped;
  escaped.reserve(bytes.size() + 8);
  for (char c : bytes) {
    escaped.push_back(c);
    if (c == '\xff') escaped.push_back(c);  // IAC IAC: a data byte 255
  }
  put(escaped);
}

void Telnet::ask(uint8_t verb, uint8_t option) {
  if (auto send = q_.Ask(verb, option)) putRaw({kIac, *send, option});
}

void Telnet::Start(Chunks& out) {
  begin(out);
  if (restored_) {
    // The client was told everything already; the dialogue starts again
    // after a password prompt, so what is typed shows again.
    if (echo_off_) {
      echo_off_ = false;
      putRaw({kIac, kWont, kOptEcho});
      if (echo_agreed_) put("\r\n");
      echo_agreed_ = false;
    }
    if (mccp2_suspended_) {
      mccp2_suspended_ = false;
      if (q_.Us(kOptMccp2)) startCompress();
    }
    done();
    return;
  }
  for (uint8_t opt : {kOptEor, kOptMssp, kOptGmcp, kOptMccp2, kOptCharset}) {
    ask(kWill, opt);
  }
  for (uint8_t opt : {kOptTtype, kOptNaws}) ask(kDo, opt);
  done();
}

void Telnet::Decode(std::string_view raw, std::string& lines, Chunks& reply) {
  begin(reply);
  feed(raw, lines);
  done();
}

void Telnet::feed(std::string_view in, std::string& data) {
  data_ = &data;
  for (char ch : in) {
    const auto b = static_cast<uint8_t>(ch);
    switch (in_) {
      case In::kData:
        if (b == kIac) {
          in_ = In::kCommand;
        } else {
          lines_.Byte(ch, data);
        }
        break;
      case In::kCommand:
        in_ = In::kData;
        if (b == kIac) {  // an escaped 0xFF data byte
          lines_.Byte(ch, data);
          break;
        }
        if (b < kFirstCommand) {
          // No command at all: a client that knows no telnet sent a 0xFF
          // byte in its text. The lone IAC goes; the byte is text as before
          // (the line cleaner judges it).
          lines_.Byte(ch, data);
          break;
        }
        speaks_ = true;
        if (b >= kWill && b <= kDont) {
          verb_ = b;
          in_ = In::kNegotiate;
        } else if (b == kSb) {
          in_ = In::kSbOption;
        } else {
          command(b);
        }
        break;
      case In::kNegotiate:
        in_ = In::kData;
        negotiate(verb_, b);
        break;
      case In::kSbOption:
        sb_option_ = b;
        sb_.clear();
        sb_dropped_ = false;
        in_ = In::kSbBody;
        break;
      case In::kSbBody:
      case In::kSbCommand:
        if (in_ == In::kSbBody && b == kIac) {
          in_ = In::kSbCommand;
          break;
        }
        if (in_ == In::kSbCommand) {
          in_ = In::kSbBody;
          if (b == kSe) {
            in_ = In::kData;
            if (!sb_dropped_) subnegotiation();
            sb_.clear();
            break;
          }
          // IAC and anything else but IAC IAC inside a subnegotiation is a
          // broken client: ignored, and the subnegotiation still runs to its
          // IAC SE, so none of it can pass as typed text.
          if (b != kIac) break;
        }
        if (sb_.size() < kMaxSubnegotiation) {
          sb_.push_back(ch);
        } else {
          sb_dropped_ = true;
        }
        break;
    }
  }
  data_ = nullptr;
}

void Telnet::command(uint8_t cmd) {
  switch (cmd) {
    case kIp:
    case kAo:
    case kEl:
      lines_.Discard();
      break;
    case kEc:
      lines_.Byte('\b', *data_);  // the line cleaner takes a backspace back
      break;
    case kAyt: {
      put("[Yes]\r\n");
      break;
    }
    default:
      // NOP, GA, EOR, DM, BREAK and bytes that are no command at all.
      break;
  }
}

void Telnet::negotiate(uint8_t verb, uint8_t option) {
  if (option == kOptTimingMark) {
    // Answered every time, outside the Q method: the mark is never an
    // option left on, and the client waits for the answer (RFC 860).
    if (verb == kDo) {
      putRaw({kIac, kWill, kOptTimingMark});
      return;
    }
    if (verb == kDont) return;
  }
  if (option == kOptEcho && (verb == kDo || verb == kDont)) {
    // The server's ECHO follows the password prompts, not the Q method:
    // MUD clients (tintin++ among them) do not acknowledge WONT ECHO, which
    // would leave the option waiting for ever and the next password shown.
    // A DO or DONT is the client's answer to the last WILL; DO when nothing
    // was asked is refused, since the server echoes nothing itself.
    if (echo_off_) {
      echo_agreed_ = verb == kDo;
    } else if (verb == kDo) {
      putRaw({kIac, kWont, kOptEcho});
    }
    return;
  }
  // The reply goes first, then what the change sets off (a subnegotiation
  // that follows the agreement).
  Negotiation::Answer a = q_.Receive(verb, option);
  if (a.now_ignored) {
    log::Printf("Telnet option {} turned on too often; ignoring it from now on",
                option);
  }
  if (a.reply) putRaw({kIac, *a.reply, option});
  if (a.changed) negotiated(verb == kDo || verb == kDont, option, *a.changed);
}

void Telnet::negotiated(bool ours, uint8_t option, bool on) {
  if (ours) {
    // What the server does.
    switch (option) {
      case kOptEor:
        eor_ = on;
        break;
      case kOptSga:
        sga_ = on;
        break;
      case kOptGmcp:
        gmcp_ = on;
        break;
      case kOptMssp:
        if (on) sendMssp();
        break;
      case kOptMccp2:
        if (on) {
          startCompress();
        } else if (compress_.On()) {
          compress_.Finish(*out_);
        }
        break;
      case kOptCharset:
        if (on) charsetRequest();
        break;
    }
    return;
  }
  // What the client does.
  switch (option) {
    case kOptTtype:
      ttype_ = on;
      ttype_waiting_ = false;
      if (on && term_.Ask()) {
        sendSub(kOptTtype, std::string(1, static_cast<char>(kTtypeSend)));
        ttype_waiting_ = true;
      }
      break;
    case kOptNaws:
      naws_ = on;
      break;
    case kOptCharset:
      if (on) charsetRequest();
      break;
  }
}

void Telnet::sendSub(uint8_t option, std::string_view body) {
  putRaw({kIac, kSb, option});
  putEscaped(body);
  putRaw({kIac, kSe});
}

void Telnet::startCompress() {
  if (compress_.On()) return;
  if (!compress_.Start()) {
    ask(kWont, kOptMccp2);
    return;
  }
  // The start marker itself goes uncompressed; everything after it through
  // the stream.
  const uint8_t marker[] = {kIac, kSb, kOptMccp2, kIac, kSe};
  out_->append(reinterpret_cast<const char*>(marker), sizeof marker);
}

void Telnet::charsetRequest() {
  if (charset_asked_) return;
  charset_asked_ = true;
  charset_waiting_ = true;
  std::string body(1, static_cast<char>(kCharsetRequest));
  body.append(" UTF-8");
  sendSub(kOptCharset, body);
}

void Telnet::sendMssp() {
  MsspVars vars;
  if (settings_.mssp) vars = settings_.mssp();
  sendSub(kOptMssp, MsspBody(vars));
}

void Telnet::subnegotiation() {
  std::string_view body = sb_;
  switch (sb_option_) {
    case kOptNaws:
      if (naws_) naws(body);
      break;
    case kOptTtype:
      if (ttype_) ttype(body);
      break;
    case kOptCharset:
      if (charset_asked_) charset(body);
      break;
    case kOptGmcp:
      if (gmcp_) gmcp(body);
      break;
    default:
      // Options never agreed, and MCCP2 from the client (which would ask a
      // server to inflate its own input): ignored.
      break;
  }
}

void Telnet::naws(std::string_view body) {
  if (body.size() != 4) return;
  int w = (static_cast<uint8_t>(body[0]) << 8) | static_cast<uint8_t>(body[1]);
  if (w == 0) return;  // the client does not know its width
  int width = std::clamp(w, kMinWidth, kMaxWidth);
  width_ = width;
}

void Telnet::ttype(std::string_view body) {
  if (body.empty() || static_cast<uint8_t>(body[0]) != kTtypeIs ||
      !ttype_waiting_) {
    return;
  }
  ttype_waiting_ = false;
  if (term_.Answer(body.substr(1)) && term_.Ask()) {
    sendSub(kOptTtype, std::string(1, static_cast<char>(kTtypeSend)));
    ttype_waiting_ = true;
  }
}

void Telnet::charset(std::string_view body) {
  if (body.empty()) return;
  const auto code = static_cast<uint8_t>(body[0]);
  body.remove_prefix(1);
  if (code == kCharsetAccepted || code == kCharsetRejected) {
    if (!charset_waiting_) return;
    charset_waiting_ = false;
    utf8_ = code == kCharsetAccepted && namesUtf8(body);
    return;
  }
  // The client's own REQUEST; while ours is out, the server's wins.
  if (code != kCharsetRequest || charset_waiting_) return;
  constexpr std::string_view kTtable = "[TTABLE]";
  if (body.starts_with(kTtable))
    body.remove_prefix(std::min(body.size(), kTtable.size() + 1));
  if (body.empty()) return;
  const char sep = body[0];
  body.remove_prefix(1);
  bool utf8 = false;
  while (!body.empty() && !utf8) {
    size_t end = body.find(sep);
    utf8 = namesUtf8(body.substr(0, end));
    body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
  }
  std::string reply(
      1, static_cast<char>(utf8 ? kCharsetAccepted : kCharsetRejected));
  if (utf8) reply.append("UTF-8");
  sendSub(kOptCharset, reply);
  utf8_ = utf8;
}

void Telnet::gmcp(std::string_view body) {
  // Core messages are taken in by Receive; no other package is used yet.
  gmcp_state_.Receive(body);
}

bool Telnet::Colour() const {
  if (colour_choice_ >= 0) return colour_choice_ == 1;
  return !term_.NoColour();
}

void Telnet::SetColour(bool on) { colour_choice_ = on ? 1 : 0; }

void Telnet::write(std::string_view text) {
  if (text.empty()) return;
  std::string folded =
      text::Fold(Colour() ? text : std::string_view(StripColour(text)), width_);
  putEscaped(folded);
}

void Telnet::EncodeText(std::string_view text, Chunks& out) {
  if (text.empty()) return;
  begin(out);
  write(text);
  done();
}

void Telnet::EncodePrompted(std::string_view text, std::string_view prompt,
                            Chunks& out) {
  begin(out);
  std::string both;
  both.reserve(text.size() + prompt.size());
  both.append(text);
  both.append(prompt);
  write(both);
  // The text is delivered in a flush of its own, the mark after it.
  if (!both.empty()) compress_.Flush(*out_);
  markPrompt(prompt);
  done();
}

void Telnet::markPrompt(std::string_view prompt) {
  if (prompt.empty()) return;
  if (eor_) {
    putRaw({kIac, kEor});
  } else if (speaks_) {
    // MUD clients take GA as the prompt's end whether or not SGA is on.
    putRaw({kIac, kGa});
  }
}

std::optional<LinesSplice> Telnet::EncodeAroundLines(
    std::string_view before, std::span<const has::LinesRun> runs,
    std::string_view after, std::string_view prompt, Chunks& out) {
  std::string head(before), rest(after);
  rest.append(prompt);
  if (!Colour()) {
    head = StripColour(head);
    rest = StripColour(rest);
  }
  std::string folded;
  size_t at = 0;
  // A compressed stream takes every byte through the compressor.
  if (compress_.On() || !FoldAroundRuns(head, runs, rest, width_, folded, at)) {
    return Presentation::EncodeAroundLines(before, runs, after, prompt, out);
  }
  const std::string_view page = folded;
  begin(out);
  putEscaped(page.substr(0, at));
  out.emplace_back();
  out_ = &out.back();
  putEscaped(page.substr(at));
  markPrompt(prompt);
  done();
  return LinesSplice{out.size() - 1, true};
}

void Telnet::EncodeEcho(bool on, Chunks& out) {
  if (!on) {
    if (!speaks_ || echo_off_) return;
    begin(out);
    echo_off_ = true;
    echo_agreed_ = false;
    putRaw({kIac, kWill, kOptEcho});
  } else {
    if (!echo_off_) return;
    begin(out);
    echo_off_ = false;
    putRaw({kIac, kWont, kOptEcho});
    if (echo_agreed_) {
      put("\r\n");
    }
    echo_agreed_ = false;
  }
  done();
}

void Telnet::EncodeGmcp(std::string_view package, std::string_view json,
                        Chunks& out) {
  if (!WantsGmcp(package)) return;
  begin(out);
  sendSub(kOptGmcp, Gmcp::Frame(package, json));
  done();
}

void Telnet::Finish(Chunks& out) {
  begin(out);
  compress_.Finish(*out_);
  out_ = nullptr;
}

}  // namespace tarnway::comms::telnet
