// StaticFiles: answers GET and HEAD requests with the files under one root
// directory (the bundled browser client in web/). Nothing outside the root
// is reachable, by "..", encoded forms or symbolic links; a directory gives
// its index.html or 404, never a listing. Files are read on each request, so
// an edited file is served at once. Immutable after construction, so
// thread-safe.
#ifndef TARNWAY_WEB_STATIC_FILES_H_
#define TARNWAY_WEB_STATIC_FILES_H_

#include <cstddef>
#include <string>

#include "web/http.h"

namespace tarnway::web {

class StaticFiles {
 public:
  // Larger files are refused (500 and a log line) rather than read into
  // memory: the client's files are a few kilobytes.
  static constexpr size_t kMaxFileSize = 8 << 20;

  // root is resolved to its real path now; a root that does not exist is
  // logged once and every request then gets 404.
  explicit StaticFiles(std::string root);

  // The answer to a GET or HEAD (the caller checks the method): the file
  // with its Content-Type, ETag, Last-Modified and Cache-Control headers;
  // 304 when If-None-Match names the current ETag; 400, 403 or 404 for
  // targets that are malformed, refused or missing. A HEAD answer has the
  // headers of the GET answer and no body.
  Response Serve(const Request& req) const;

  // The real path of the root, or "" when it does not exist.
  const std::string& Root() const { return root_; }

 private:
  Response serveFile(const Request& req, const std::string& path) const;

  std::string root_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_STATIC_FILES_H_
