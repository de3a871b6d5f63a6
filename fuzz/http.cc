// HTTP requests from any bytes, read and answered as a web connection does:
// Beast's request parser held to the connection's limits, over a stream that
// hands the bytes out in small pieces, then AnswerRequest with the real
// router, static files and metrics page, request after request while the
// connection stays open. Properties: no answer carries a file from outside
// the web root or a hidden one (every such file holds "SECRET"); a 200 for
// a file is exactly one of the files under the root; a failed read is 400 or
// 413 and closes; a request that asks to close is answered with a close;
// every answer reads back as the same response (no header can be forged),
// and one to HEAD has the status and length of the answer to GET;
// an upgrade is given only to a request that asks for one on /ws, and its
// handshake then runs over the game socket's options.
#include <stdlib.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "web/metrics_page.h"
#include "web/request_answer.h"
#include "web/request_path.h"
#include "web/router.h"
#include "web/static_files.h"
#include "web/ws_socket_options.h"

using namespace tarnway;
using namespace tarnway::web;

namespace {

namespace beast = boost::beast;
namespace fs = std::filesystem;
namespace websocket = beast::websocket;

constexpr std::string_view kSecret = "SECRET";

// The web root and what lies around it, made once per run.
struct Site {
  fs::path base;
  std::set<std::string> inside;  // every file body served from the root
  std::unique_ptr<MetricsPage> metrics;
  std::unique_ptr<Router> router;
};

Site* site = nullptr;

void write(const fs::path& p, std::string_view body) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << body;
}

void removeSite() {
  std::error_code ec;
  if (site) fs::remove_all(site->base, ec);
}

void makeSite() {
  std::string tmpl = (fs::temp_directory_path() / "tarnway-fuzz-http-XXXXXX");
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  site = new Site;
  site->base = fs::canonical(tmpl);
  const fs::path root = site->base / "web";
  const struct {
    const char* path;
    const char* body;
  } files[] = {
      {"web/index.html", "<p>inside: index</p>"},
      {"web/client.js", "inside: script"},
      {"web/css/style.css", "inside: style"},
      {"web/sub/index.html", "inside: sub index"},
      {"web/sub/a b.txt", "inside: spaced"},
      {"web/sub/caf\xc3\xa9.txt", "inside: accented"},
      {"web/.hidden", "SECRET hidden"},
      {"web/sub/.env", "SECRET env"},
      {"outside/secret.txt", "SECRET outside"},
      {"outside/index.html", "SECRET outside index"},
      // Its name starts with the root's: a prefix test alone would let it in.
      {"web2/secret.txt", "SECRET sibling"},
      {"config.wrj", "SECRET config"},
  };
  for (const auto& f : files) {
    write(site->base / f.path, f.body);
    if (!std::string_view(f.body).starts_with(kSecret))
      site->inside.insert(f.body);
  }
  fs::create_directories(root / "empty");
  fs::create_symlink("css/style.css", root / "link-in");
  fs::create_symlink("../outside/secret.txt", root / "link-out");
  fs::create_symlink("../outside", root / "dir-out");
  fs::create_symlink("../web2/secret.txt", root / "link-sibling");
  fs::create_symlink("../web2", root / "dir-sibling");
  fs::create_symlink("loop", root / "loop");
  fs::create_symlink(site->base / "config.wrj", root / "absolute");
  site->metrics = std::make_unique<MetricsPage>("127.0.0.0/8 ::1/128");
  site->router = std::make_unique<Router>(StaticFiles(root.string()));
  site->router->Handle("/metrics", site->metrics->Handle());
  std::atexit(removeSite);
}

bool isTargetPath(const Request& req, std::string_view path) {
  return TargetPath(View(req.target())) == path;
}

// The answer as bytes, read back by a client's parser: the same status,
// the same header fields and the same body.
void checkReadsBack(const Response& res, bool head) {
  std::ostringstream os;
  os << res;
  std::string bytes = os.str();
  http::response_parser<http::string_body> parser;
  parser.skip(head);
  parser.eager(true);
  parser.body_limit(StaticFiles::kMaxFileSize + 1);
  beast::error_code ec;
  size_t used = parser.put(boost::asio::buffer(bytes), ec);
  if (!ec && !parser.is_done()) parser.put_eof(ec);
  fuzz::Check(!ec, "an answer does not parse");
  fuzz::Check(parser.is_done(), "an answer is cut short");
  fuzz::Check(used == bytes.size() || !parser.get().has_content_length(),
              "an answer holds more than its length");
  const auto& got = parser.get();
  fuzz::Check(got.result() == res.result(), "an answer's status changed");
  size_t want_fields = std::distance(res.begin(), res.end());
  size_t got_fields = std::distance(got.begin(), got.end());
  fuzz::Check(got_fields == want_fields, "an answer gained header fields");
  fuzz::CheckEqual(got.body(), res.body(), "an answer's body changed");
}

void checkAnswer(const Request& req, const Response& res, bool ws_path) {
  const unsigned status = res.result_int();
  fuzz::Check(status == 200 || status == 304 || status == 400 ||
                  status == 403 || status == 404 || status == 405 ||
                  status == 426,
              "an unexpected status");
  fuzz::Check(res.body().find(kSecret) == std::string::npos,
              "a file from outside the root or a hidden one was served");
  fuzz::Check(req.keep_alive() || res.need_eof(),
              "a request that closes was answered without a close");
  const bool head = req.method() == http::verb::head;
  const bool get_or_head = head || req.method() == http::verb::get;
  if (ws_path) {
    fuzz::Check(status == 426, "/ws without an upgrade is not 426");
  } else if (!get_or_head) {
    fuzz::Check(status == 405, "a method other than GET or HEAD was served");
  }
  if (status == 304) {
    fuzz::Check(req.find(http::field::if_none_match) != req.end(),
                "304 to a request without If-None-Match");
  }
  if (status == 200 && !isTargetPath(req, "/metrics")) {
    if (head) {
      fuzz::Check(res.body().empty(), "a HEAD answer has a body");
      auto length = res.find(http::field::content_length);
      fuzz::Check(length != res.end(), "a HEAD answer has no length");
      bool known = false;
      for (const std::string& body : site->inside) {
        known |= View(length->value()) == std::to_string(body.size());
      }
      fuzz::Check(known, "a HEAD answer's length is no file's");
    } else {
      fuzz::Check(site->inside.contains(res.body()),
                  "a 200 answer is none of the files under the root");
    }
  }
  checkReadsBack(res, head);
}

// A HEAD answer has the status and the length of the GET answer, whatever
// it is (the figures of /metrics change between two answers, so only their
// status is compared).
void checkHeadIsGet(const Request& head, const Response& res, bool can_upgrade,
                    const RequestContext& ctx, bool last) {
  Request get = head;
  get.method(http::verb::get);
  RequestAnswer twin =
      AnswerRequest(get, *site->router, ctx, can_upgrade, last);
  if (twin.upgrade) return;  // only GET asks for one
  fuzz::Check(twin.response.result() == res.result(),
              "HEAD and GET answers differ in status");
  if (isTargetPath(head, "/metrics") && res.result() == http::status::ok) {
    return;
  }
  fuzz::CheckEqual(View(res[http::field::content_length]),
                   View(twin.response[http::field::content_length]),
                   "HEAD and GET answers differ in length");
}

// The opening handshake the upgrade handler runs with the request.
void checkHandshake(const Request& req) {
  boost::asio::io_context io;
  websocket::stream<beast::test::stream> ws(io);
  beast::test::stream client(io);
  ws.next_layer().connect(client);
  SetGameSocketOptions(ws);
  beast::error_code ec;
  ws.accept(req, ec);
  std::string_view sent = View(client.str());
  fuzz::Check(sent.starts_with("HTTP/1.1 101 ") == !ec,
              "a handshake's answer does not match its outcome");
}

// Reads and answers requests from the bytes until the connection would
// close; each read takes at most read_size bytes from the stream.
void serve(std::string_view bytes, const HttpLimits& limits, size_t read_size,
           bool can_upgrade, const RequestContext& ctx) {
  boost::asio::io_context io;
  beast::test::stream in(io, beast::string_view(bytes.data(), bytes.size()));
  in.read_size(read_size);
  in.close_remote();
  beast::flat_buffer buffer(limits.header_bytes + limits.body_bytes);
  for (int n = 1; n <= limits.max_requests; ++n) {
    RequestParser parser;
    LimitParser(parser, limits);
    beast::error_code ec;
    http::read(in, buffer, parser, ec);
    if (ec) {
      std::optional<Response> res = ReadFailureAnswer(ec);
      if (!res) return;
      fuzz::Check(res->result() == http::status::bad_request ||
                      res->result() == http::status::payload_too_large,
                  "a failed read is neither 400 nor 413");
      fuzz::Check(res->need_eof(), "a failed read does not close");
      checkReadsBack(*res, false);
      return;
    }
    fuzz::Check(in.nread_bytes() <= bytes.size(), "read more than was sent");
    Request req = parser.release();
    bool ws_path = can_upgrade && isTargetPath(req, kWebSocketPath);
    RequestAnswer answer = AnswerRequest(req, *site->router, ctx, can_upgrade,
                                         n == limits.max_requests);
    if (answer.upgrade) {
      fuzz::Check(ws_path && websocket::is_upgrade(req),
                  "an upgrade for a request that did not ask for one");
      checkHandshake(req);
      return;
    }
    checkAnswer(req, answer.response, ws_path);
    if (req.method() == http::verb::head) {
      checkHeadIsGet(req, answer.response, can_upgrade, ctx,
                     n == limits.max_requests);
    }
    if (n == limits.max_requests) {
      fuzz::Check(answer.response.need_eof(), "the last request kept open");
    }
    if (answer.response.need_eof()) return;
  }
}

bool mentionsChunked(std::string_view bytes) {
  std::string lower(bytes);
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  return lower.find("chunked") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  makeSite();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the limits, how the bytes arrive, whether /ws
  // upgrades and where the client is.
  const uint8_t flags = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  HttpLimits limits;
  if (flags & 1) {
    limits.header_bytes = 200;
    limits.body_bytes = 40;
    limits.max_requests = 3;
  }
  static constexpr size_t kReadSizes[] = {1, 2, 3, 7, 16, 64, 512, 4096};
  size_t read_size = kReadSizes[(flags >> 1) & 7];
  if (mentionsChunked(bytes)) {
    // This Boost's chunked-body parser has a debug-only assertion that the
    // end of a chunked body arriving in small pieces trips, though the code
    // after it handles that case (and release builds do); such requests
    // arrive whole here, so the debug build can fuzz the rest.
    limits = HttpLimits{};
    read_size = bytes.size() + 1;
  }
  const bool can_upgrade = (flags & 0x10) == 0;
  RequestContext ctx{.remote_ip = (flags & 0x20) ? "192.0.2.1" : "127.0.0.1",
                     .remote_port = 5000,
                     .secure = (flags & 0x40) != 0};
  serve(bytes, limits, read_size, can_upgrade, ctx);
  return 0;
}
