/*
 * Tests the decisions behind an HTTP connection without any socket. LimitParser sets a parser's
 * size limits, ReadFailureAnswer turns a read error into an error response or into nothing, and
 * AnswerRequest decides between an upgrade, a 426 and the router's answer. The parse helper stands
 * in for the network by feeding bytes from memory. The AnswerRequest tests share a fixture whose
 * router serves one small page from a temporary directory.
 */
#include "web/request_answer.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <string>

#include "testing/temp_dir.h"
#include "web/upgrade_request.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

// Puts all of `bytes` into a parser held to `limits`, as a connection's read
// does; the error it ends with (none for a whole request).
beast::error_code parse(std::string_view bytes, const HttpLimits& limits,
                        RequestParser& parser) {
  // Comes before the first put, since the limits have to be in force while the bytes are parsed.
  LimitParser(parser, limits);
  beast::error_code ec;
  beast::flat_buffer buf;
  buf.commit(asio::buffer_copy(buf.prepare(bytes.size()),
                               asio::buffer(bytes.data(), bytes.size())));
  // One put may use only part of the bytes, for instance the header before the body, so the rest
  // is offered again until the message is done, an error comes or nothing is left.
  while (!ec && !parser.is_done() && buf.size() > 0) {
    size_t used = parser.put(buf.data(), ec);
    buf.consume(used);
    if (ec == http::error::need_more) break;
  }
  return ec;
}

// With the client gone or silent there is nobody to answer, so the result is empty and the
// connection just closes.
TEST(ReadFailureAnswerTest, ClientGoneClosesQuietly) {
  for (beast::error_code ec :
       {beast::error_code(http::error::end_of_stream),
        beast::error_code(beast::error::timeout),
        beast::error_code(asio::error::eof),
        beast::error_code(asio::error::connection_reset),
        beast::error_code(asio::error::operation_aborted)}) {
    EXPECT_EQ(ReadFailureAnswer(ec), std::nullopt) << ec.message();
  }
}

TEST(ReadFailureAnswerTest, OversizedIs413AndMalformedIs400) {
  struct Case {
    beast::error_code ec;
    http::status status;
  };
  for (const Case& c :
       {Case{http::error::header_limit, http::status::payload_too_large},
        Case{http::error::body_limit, http::status::payload_too_large},
        Case{http::error::buffer_overflow, http::status::payload_too_large},
        Case{http::error::bad_method, http::status::bad_request},
        Case{http::error::partial_message, http::status::bad_request}}) {
    std::optional<Response> res = ReadFailureAnswer(c.ec);
    ASSERT_TRUE(res) << c.ec.message();
    EXPECT_EQ(res->result(), c.status) << c.ec.message();
    // The answer must end the connection: after a failed read it is unknown where the next request
    // would begin.
    EXPECT_TRUE(res->need_eof()) << c.ec.message();
  }
}

// The first request is 27 bytes long, well under 64. The long header passes 64 through its host
// name. The last request has a 47-byte header, which fits, so only its 9-byte body against the
// limit of 8 can fail.
TEST(LimitParserTest, HoldsHeadersAndBodyToTheLimits) {
  HttpLimits limits{.header_bytes = 64, .body_bytes = 8};
  struct Case {
    const char* name;
    std::string bytes;
    beast::error_code want;
  };
  const Case cases[] = {
      {"fits", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", {}},
      {"long header",
       "GET / HTTP/1.1\r\nHost: " + std::string(64, 'x') + "\r\n\r\n",
       http::error::header_limit},
      {"long body",
       "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 9\r\n\r\n123456789",
       http::error::body_limit},
  };
  for (const Case& c : cases) {
    // A parser handles a single message, so each case needs a new one.
    RequestParser parser;
    EXPECT_EQ(parse(c.bytes, limits, parser), c.want) << c.name;
  }
}

class AnswerRequestTest : public ::testing::Test {
 protected:
  AnswerRequestTest() {
    dir_.WriteFile("web/index.html", "page");
    router_ = std::make_unique<Router>(StaticFiles(dir_.Join("web")));
  }

  // can_upgrade says whether the connection has an upgrade handler; last says whether it must
  // close after this answer.
  RequestAnswer answer(const Request& req, bool can_upgrade, bool last) {
    return AnswerRequest(req, *router_, {.remote_ip = "127.0.0.1"}, can_upgrade,
                         last);
  }

  ::tarnway::testing::TempDir dir_{"tarnway-web"};
  std::unique_ptr<Router> router_;
};

// The query string plays no part in matching /ws, but a longer path such as /ws/x is not a match.
TEST_F(AnswerRequestTest, WebSocketPath) {
  EXPECT_TRUE(answer(UpgradeRequest("/ws"), true, false).upgrade);
  EXPECT_TRUE(answer(UpgradeRequest("/ws?x=1"), true, false).upgrade);
  // Only /ws upgrades; elsewhere the headers mean nothing.
  RequestAnswer other = answer(UpgradeRequest("/ws/x"), true, false);
  EXPECT_FALSE(other.upgrade);
  EXPECT_EQ(other.response.result(), http::status::not_found);

  Request plain(http::verb::get, "/ws", 11);
  RequestAnswer a = answer(plain, true, false);
  EXPECT_FALSE(a.upgrade);
  EXPECT_EQ(a.response.result(), http::status::upgrade_required);
  // A 426 has to name the protocol the client should switch to.
  EXPECT_EQ(a.response[http::field::upgrade], "websocket");

  // Without an upgrade handler /ws is a path like any other.
  RequestAnswer none = answer(UpgradeRequest("/ws"), false, false);
  EXPECT_FALSE(none.upgrade);
  EXPECT_EQ(none.response.result(), http::status::not_found);
}

// The page exists for GET, so a POST to it gives 405, not 404.
TEST_F(AnswerRequestTest, OtherPathsAreTheRouters) {
  RequestAnswer a = answer(Request(http::verb::get, "/", 11), true, false);
  EXPECT_FALSE(a.upgrade);
  EXPECT_EQ(a.response.result(), http::status::ok);
  EXPECT_EQ(a.response.body(), "page");
  EXPECT_EQ(
      answer(Request(http::verb::post, "/", 11), true, false).response.result(),
      http::status::method_not_allowed);
}

// The three targets give a page, a 426 and a 404. HTTP/1.1 keeps the connection open by default,
// so the second check shows that last overrides this for each of them.
TEST_F(AnswerRequestTest, TheLastRequestClosesWhateverItsAnswer) {
  for (const char* target : {"/", "/ws", "/missing"}) {
    Request req(http::verb::get, target, 11);
    EXPECT_TRUE(answer(req, true, false).response.keep_alive()) << target;
    EXPECT_FALSE(answer(req, true, true).response.keep_alive()) << target;
  }
}

// The cases take in errors from the router as well as the 426, which is made outside it.
TEST_F(AnswerRequestTest, ErrorsToHeadKeepTheLengthAndDropTheBody) {
  struct Case {
    const char* target;
    http::status status;
  };
  for (const Case& c : {Case{"/missing", http::status::not_found},
                        Case{"/.hidden", http::status::forbidden},
                        Case{"/%zz", http::status::bad_request},
                        Case{"/ws", http::status::upgrade_required}}) {
    Response res =
        answer(Request(http::verb::head, c.target, 11), true, false).response;
    EXPECT_EQ(res.result(), c.status) << c.target;
    EXPECT_EQ(res.body(), "") << c.target;
    Response get =
        answer(Request(http::verb::get, c.target, 11), true, false).response;
    // Compared with the real GET answer instead of a fixed number, so the wording of the error
    // pages can change freely.
    EXPECT_EQ(res[http::field::content_length],
              std::to_string(get.body().size()))
        << c.target;
  }
}

}  // namespace
}  // namespace tarnway::web
