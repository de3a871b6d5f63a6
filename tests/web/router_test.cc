/*
 * Drives a Router in memory, without sockets: a test registers a handler if it needs one, sends a
 * request through route() and inspects the Response. A path with a handler goes to that handler,
 * other paths go to the static files. The tests also fix what the router does by itself: refusing
 * methods, dropping the body for HEAD and answering for a handler that throws.
 */
#include "web/router.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/log_capture.h"
#include "testing/temp_dir.h"

namespace tarnway::web {
namespace {

class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    // The directory must exist before StaticFiles is built on it, since a root that is missing
    // then serves nothing.
    dir_.WriteFile("web/index.html", "page");
    router_ = std::make_unique<Router>(StaticFiles(dir_.Join("web")));
  }

  Response route(http::verb method, std::string target,
                 RequestContext ctx = {}) {
    Request req(method, target, 11);
    return router_->Route(req, ctx);
  }

  ::tarnway::testing::TempDir dir_{"tarnway-web"};
  std::unique_ptr<Router> router_;
};

TEST_F(RouterTest, HandlerSeesTheClientAddress) {
  router_->Handle("/metrics", [](const Request&, const RequestContext& ctx) {
    Response res(http::status::ok, 11);
    res.body() = "from " + ctx.remote_ip;
    res.prepare_payload();
    return res;
  });
  Response res = route(http::verb::get, "/metrics?format=text",
                       {.remote_ip = "127.0.0.7", .remote_port = 5000});
  EXPECT_EQ(res.body(), "from 127.0.0.7");
  // Other paths still reach the files.
  EXPECT_EQ(route(http::verb::get, "/").body(), "page");
  // Handlers match the whole path and not a prefix: "/metrics?format=text" reached the handler
  // without its query, while "/metrics/x" falls through to the files, which have no such name.
  EXPECT_EQ(route(http::verb::get, "/metrics/x").result(),
            http::status::not_found);
}

TEST_F(RouterTest, OnlyGetAndHead) {
  for (http::verb m : {http::verb::post, http::verb::put, http::verb::delete_,
                       http::verb::options, http::verb::trace}) {
    Response res = route(m, "/");
    EXPECT_EQ(res.result(), http::status::method_not_allowed)
        << http::to_string(m);
    EXPECT_EQ(res[http::field::allow], "GET, HEAD");
  }
  EXPECT_EQ(route(http::verb::head, "/").result(), http::status::ok);
}

TEST_F(RouterTest, HeadDropsTheHandlersBody) {
  router_->Handle("/x", [](const Request&, const RequestContext&) {
    Response res(http::status::ok, 11);
    // The handler does not call prepare_payload(), so the Content-Length of 5 has to come from the
    // router, measured before it drops the body.
    res.body() = "12345";
    return res;
  });
  Response res = route(http::verb::head, "/x");
  EXPECT_EQ(res.body(), "");
  EXPECT_EQ(res[http::field::content_length], "5");
}

// As the metrics page answers a client it refuses.
TEST_F(RouterTest, HeadKeepsTheLengthOfAHandlersErrorAnswer) {
  router_->Handle("/x", [](const Request& req, const RequestContext&) {
    return ErrorResponse(req, http::status::forbidden);
  });
  Response get = route(http::verb::get, "/x");
  Response head = route(http::verb::head, "/x");
  EXPECT_EQ(head.result(), http::status::forbidden);
  EXPECT_EQ(head.body(), "");
  // Compared with the GET answer and not with a fixed number, so the wording of the error text can
  // change freely.
  EXPECT_EQ(head[http::field::content_length],
            std::to_string(get.body().size()));
}

TEST_F(RouterTest, FailingHandlerIsServerError) {
  // Has to exist before the request, or the line logged while the handler fails would be missed.
  testing::LogCapture log;
  router_->Handle("/boom",
                  [](const Request&, const RequestContext&) -> Response {
                    throw std::runtime_error("no figures");
                  });
  EXPECT_EQ(route(http::verb::get, "/boom").result(),
            http::status::internal_server_error);
  EXPECT_TRUE(log.Contains("HTTP handler for /boom failed: no figures"));
}

}  // namespace
}  // namespace tarnway::web
