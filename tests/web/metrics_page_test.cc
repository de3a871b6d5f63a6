// The metrics page: figures for an allowed client in the Prometheus text
// format, 403 for a client outside Web.Metrics, and a block that does not
// read logged as a warning and left out.
#include "web/metrics_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "log/log.h"
#include "testing/log_capture.h"

namespace tarnway::web {
namespace {

using ::testing::HasSubstr;

// The version 11 means HTTP/1.1.
Request get(std::string_view target) {
  Request req{http::verb::get,
              boost::beast::string_view(target.data(), target.size()), 11};
  req.keep_alive(true);
  return req;
}

RequestContext from(std::string ip) {
  RequestContext ctx;
  ctx.remote_ip = std::move(ip);
  return ctx;
}

TEST(MetricsPageTest, AnAllowedClientGetsTheFigures) {
  MetricsPage page("127.0.0.0/8 ::1/128");
  for (const char* ip : {"127.0.0.1", "::1", "::ffff:127.0.0.1"}) {
    SCOPED_TRACE(ip);
    Response res = page.Answer(get("/metrics"), from(ip));
    EXPECT_EQ(res.result(), http::status::ok);
    EXPECT_EQ(std::string(res[http::field::content_type]),
              std::string(kMetricsContentType));
    EXPECT_THAT(res.body(), HasSubstr("# TYPE tarnway_players gauge\n"));
    EXPECT_THAT(res.body(), HasSubstr("tarnway_uptime_seconds "));
    EXPECT_TRUE(res.keep_alive());
  }
}

// A mapped address outside the blocks is refused too, and so is an empty one, which can't be read
// as an address.
TEST(MetricsPageTest, ADisallowedClientIsRefused) {
  MetricsPage page("127.0.0.0/8 ::1/128");
  for (const char* ip : {"192.168.1.5", "2001:db8::1", "::ffff:10.0.0.1", ""}) {
    SCOPED_TRACE(ip);
    Response res = page.Answer(get("/metrics"), from(ip));
    EXPECT_EQ(res.result(), http::status::forbidden);
    // The refusal must not carry any of the figures along.
    EXPECT_THAT(res.body(), ::testing::Not(HasSubstr("tarnway_")));
  }
}

TEST(MetricsPageTest, ABadBlockIsAWarningAndLeftOut) {
  // In place before the page is built, since the constructor is what reads the setting and logs.
  tarnway::testing::LogCapture log;
  // The warning count is shared by the whole process, so it is cleared here and again at the end
  // to keep tests apart.
  log::ResetWarningsForTest();
  MetricsPage page("10.0.0.0/8 10.0.0.0/40 localhost");
  // One for the prefix 40, which is over the 32 bits of IPv4, and one for "localhost", which isn't
  // an address.
  EXPECT_EQ(log::Warnings(), 2u);
  EXPECT_TRUE(log.Contains(
      "Setting WEB.METRICS has invalid network 10.0.0.0/40, left out"));
  EXPECT_EQ(page.Allowed().Size(), 1u);
  EXPECT_EQ(page.Answer(get("/metrics"), from("10.1.1.1")).result(),
            http::status::ok);
  // Loopback gets in only when the setting lists it.
  EXPECT_EQ(page.Answer(get("/metrics"), from("127.0.0.1")).result(),
            http::status::forbidden);
  log::ResetWarningsForTest();
}

}  // namespace
}  // namespace tarnway::web
