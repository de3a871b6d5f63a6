/*
 * Maps file names to the Content-Type they are served with, judged by extension alone and without
 * regard to case. Unknown, empty or absent extensions fall back to application/octet-stream. In
 * "dir.js/file" the dot belongs to the directory, so it gives no extension.
 */
#include "web/content_type.h"

#include <gtest/gtest.h>

namespace tarnway::web {
namespace {

TEST(ContentTypeTest, ByExtension) {
  struct {
    const char* file;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"style.css", "text/css; charset=utf-8"},
      {"client.js", "text/javascript; charset=utf-8"},
      {"CLIENT.JS", "text/javascript; charset=utf-8"},
      {"/srv/web/img/logo.png", "image/png"},
      {"icon.svg", "image/svg+xml"},
      {"favicon.ico", "image/x-icon"},
      {"notes.txt", "text/plain; charset=utf-8"},
      {"config.wrj", "application/octet-stream"},
      {"Makefile", "application/octet-stream"},
      {"trailing.", "application/octet-stream"},
      {"dir.js/file", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContentTypeFor(c.file), c.type) << c.file;
  }
}

}  // namespace
}  // namespace tarnway::web
