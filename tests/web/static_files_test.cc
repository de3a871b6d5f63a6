/*
 * Runs StaticFiles against a real temporary directory and checks the answers for files,
 * directories, links and refused targets. The fixture writes the tree first and then builds
 * StaticFiles on its web/ part; get() turns a target into a request and returns what Serve()
 * answers. The tests cover the headers of a good answer, the status of each kind of refusal,
 * symbolic links on both sides of the root, and revalidation by ETag.
 */
#include "web/static_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/temp_dir.h"

namespace tarnway::web {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A web root inside a data directory that holds a secret next to it, as
// web/ sits next to data/config.wrj.
class StaticFilesTest : public ::testing::Test {
 protected:
  StaticFilesTest() {
    // The number 4001 works as a marker: if it turns up in the body of a refusal, this file has
    // leaked out of the data directory.
    dir_.WriteFile("config.wrj", "Server.Port: 4001\n");
    dir_.WriteFile("web/index.html", "<!doctype html><title>t</title>");
    dir_.WriteFile("web/style.css", "body{}");
    dir_.WriteFile("web/client.js", "'use strict';");
    dir_.WriteFile("web/img/index.html", "img index");
    dir_.MakeDir("web/empty");
    dir_.WriteFile("web/.hidden", "hidden");
    files_ = std::make_unique<StaticFiles>(dir_.Join("web"));
  }

  Response get(std::string target, http::verb method = http::verb::get) {
    Request req(method, target, 11);
    return files_->Serve(req);
  }

  ::tarnway::testing::TempDir dir_{"tarnway-web"};
  // Declared after dir_, so it is destroyed first and does not outlive the directory it serves.
  std::unique_ptr<StaticFiles> files_;
};

TEST_F(StaticFilesTest, ServesEachFileWithItsType) {
  struct {
    const char* target;
    const char* body;
    const char* type;
  } cases[] = {
      {"/", "<!doctype html><title>t</title>", "text/html; charset=utf-8"},
      {"/index.html", "<!doctype html><title>t</title>",
       "text/html; charset=utf-8"},
      {"/style.css", "body{}", "text/css; charset=utf-8"},
      {"/client.js?v=1", "'use strict';", "text/javascript; charset=utf-8"},
      {"/img/", "img index", "text/html; charset=utf-8"},
  };
  // The rows "/" and "/img/" name directories and get the index.html inside them; "/client.js?v=1"
  // shows that a query does not change which file is found.
  for (const auto& c : cases) {
    Response res = get(c.target);
    EXPECT_EQ(res.result(), http::status::ok) << c.target;
    EXPECT_EQ(res.body(), c.body) << c.target;
    EXPECT_EQ(res[http::field::content_type], c.type) << c.target;
    // The length is counted from the expected body, for example 6 for "body{}".
    EXPECT_EQ(res[http::field::content_length],
              std::to_string(std::string(c.body).size()));
    EXPECT_EQ(res[http::field::cache_control], "no-cache");
    EXPECT_EQ(res["X-Content-Type-Options"], "nosniff");
    // The tag differs with the file, so its presence is all that is checked here; the tests below
    // cover how it behaves.
    EXPECT_FALSE(res[http::field::etag].empty());
    EXPECT_THAT(std::string(res[http::field::last_modified]),
                HasSubstr(" GMT"));
  }
}

TEST_F(StaticFilesTest, PageForbidsOutsideSources) {
  Response res = get("/");
  EXPECT_THAT(std::string(res["Content-Security-Policy"]),
              StartsWith("default-src 'self'"));
}

TEST_F(StaticFilesTest, RefusesWhatIsNotUnderTheRoot) {
  struct {
    const char* target;
    http::status status;
  } cases[] = {
      {"/../config.wrj", http::status::forbidden},
      {"/%2e%2e/config.wrj", http::status::forbidden},
      {"/%2E%2E%2Fconfig.wrj", http::status::forbidden},
      {"/..%5cconfig.wrj", http::status::forbidden},
      {"/img/../../config.wrj", http::status::forbidden},
      {"/.hidden", http::status::forbidden},
      {"/missing.js", http::status::not_found},
      {"/empty/", http::status::not_found},  // no listing, no index
      {"/%zz", http::status::bad_request},
      {"/a%00", http::status::bad_request},
  };
  // The statuses separate three cases: 400 for a target that cannot be decoded, 403 for one that
  // is not allowed, 404 for an allowed path with nothing to serve. "/.hidden" gives 403 although
  // the file exists.
  for (const auto& c : cases) {
    Response res = get(c.target);
    EXPECT_EQ(res.result(), c.status) << c.target;
    EXPECT_THAT(res.body(), Not(HasSubstr("4001"))) << c.target;
    // Error answers are plain text whatever the extension asked for, so "/missing.js" is not
    // labelled as a script.
    EXPECT_EQ(res[http::field::content_type], "text/plain; charset=utf-8");
  }
}

TEST_F(StaticFilesTest, SymbolicLinkOutOfTheRootIsRefused) {
  // Neither target below contains ".." or an escape, so checking the text of the path would let
  // both through; the refusal depends on where the links lead on disk.
  ASSERT_EQ(::symlink(dir_.Join("config.wrj").c_str(),
                      dir_.Join("web/link.txt").c_str()),
            0);
  // This link is a directory in the middle of the path, so checking just the last name for being a
  // link would not be enough.
  ASSERT_EQ(::symlink(dir_.Path().c_str(), dir_.Join("web/up").c_str()), 0);
  EXPECT_EQ(get("/link.txt").result(), http::status::forbidden);
  EXPECT_EQ(get("/up/config.wrj").result(), http::status::forbidden);
}

TEST_F(StaticFilesTest, SymbolicLinkInsideTheRootIsServed) {
  // A relative link is resolved from the directory that holds it, so this one points to
  // web/style.css and stays under the root.
  ASSERT_EQ(::symlink("style.css", dir_.Join("web/alias.css").c_str()), 0);
  Response res = get("/alias.css");
  EXPECT_EQ(res.result(), http::status::ok);
  EXPECT_EQ(res.body(), "body{}");
}

TEST_F(StaticFilesTest, HeadHasTheHeadersAndNoBody) {
  Response res = get("/style.css", http::verb::head);
  EXPECT_EQ(res.result(), http::status::ok);
  EXPECT_EQ(res.body(), "");
  // The length a GET would have announced: "body{}" has 6 bytes, though none are sent.
  EXPECT_EQ(res[http::field::content_length], "6");
}

TEST_F(StaticFilesTest, MatchingETagGivesNotModified) {
  // Taken from a real answer, so the test does not depend on how the tag is formed.
  std::string tag(get("/style.css")[http::field::etag]);
  Request req(http::verb::get, "/style.css", 11);
  req.set(http::field::if_none_match, tag);
  Response res = files_->Serve(req);
  EXPECT_EQ(res.result(), http::status::not_modified);
  EXPECT_EQ(res.body(), "");

  // set() replaces the earlier value, so the request now carries one tag that does not match and
  // the full file comes back.
  req.set(http::field::if_none_match, "\"other\"");
  EXPECT_EQ(files_->Serve(req).result(), http::status::ok);
}

TEST_F(StaticFilesTest, AnEditChangesTheETag) {
  std::string before(get("/style.css")[http::field::etag]);
  // The same StaticFiles object must notice the edit without being rebuilt. The text grows from 6
  // to 15 bytes, so size and content both change.
  dir_.WriteFile("web/style.css", "body{color:red}");
  Response res = get("/style.css");
  EXPECT_NE(std::string(res[http::field::etag]), before);
  EXPECT_EQ(res.body(), "body{color:red}");
}

TEST(StaticFilesRootTest, MissingRootServesNothing) {
  ::tarnway::testing::TempDir dir{"tarnway-web"};
  // The path is never created. Construction must still succeed, leaving an empty Root() and a 404
  // for each request, even for "/".
  StaticFiles files(dir.Join("nowhere"));
  EXPECT_EQ(files.Root(), "");
  Request req(http::verb::get, "/", 11);
  EXPECT_EQ(files.Serve(req).result(), http::status::not_found);
}

}  // namespace
}  // namespace tarnway::web
