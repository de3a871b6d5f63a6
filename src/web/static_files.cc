// StaticFiles (see web/static_files.h).
#include "web/static_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "log/log.h"
#include "web/content_type.h"
#include "web/request_path.h"

namespace tarnway::web {
namespace {

// Answers a request with a file from one directory tree. Serve turns the target into a relative
// path, has realPath resolve it on disk and lets isInside compare the result with root_, so the
// check sees the final location and not the spelling in the request. A directory is swapped for
// its kIndex file, which goes through the same two steps. serveFile then opens the file once and
// takes its size, times and bytes from that one descriptor.
constexpr std::string_view kIndex = "index.html";

// The real path, with every link and ".." resolved, or "" when it does not
// exist.
std::string realPath(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) return "";
  return buf;
}

// Compares text only, so both arguments must already be real paths. The character after the prefix
// has to be "/": with root "/srv/web", "/srv/web/a.css" passes, but "/srv/website/a.css" has an
// "s" there and fails.
bool isInside(const std::string& path, const std::string& root) {
  return path == root ||
         (path.size() > root.size() &&
          path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

std::string httpDate(time_t t) {
  struct tm tm;
  gmtime_r(&t, &tm);
  char buf[64];
  size_t n = strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return std::string(buf, n);
}

// Changes with every edit of the file: its size and modification time.
std::string entityTag(const struct stat& st) {
  // The nanoseconds are padded to nine hex digits so that they cannot run into the seconds. Size
  // 4096, 16 seconds and 1 nanosecond give "1000-10000000001", quotes included.
  return fmt::format("\"{:x}-{:x}{:09x}\"", static_cast<uint64_t>(st.st_size),
                     static_cast<uint64_t>(st.st_mtim.tv_sec),
                     static_cast<uint64_t>(st.st_mtim.tv_nsec));
}

// A read may return less than asked, so the loop goes on from got. If the file shrank after its
// size was taken, read returns 0 and the result is false, with out cut to the bytes that did
// arrive.
bool readAll(int fd, size_t size, std::string& out) {
  out.resize(size);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return got == size;
}

// Owns fd_ and closes it on every way out of serveFile. Copying is deleted because two owners
// would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

StaticFiles::StaticFiles(std::string root) : root_(realPath(root)) {
  if (root_.empty()) {
    log::Printf("Web client directory {} not found: {}", root,
                std::strerror(errno));
  }
}

Response StaticFiles::Serve(const Request& req) const {
  ResolvedPath resolved = ResolveRequestPath(View(req.target()));
  switch (resolved.status) {
    case PathStatus::kBadRequest:
      return ErrorResponse(req, http::status::bad_request);
    case PathStatus::kForbidden:
      return ErrorResponse(req, http::status::forbidden);
    case PathStatus::kOk:
      break;
  }
  if (root_.empty()) return ErrorResponse(req, http::status::not_found);

  // For the target "/" relative is empty, and the trailing slash resolves away to root_ itself.
  std::string path = realPath(root_ + "/" + resolved.relative);
  if (path.empty()) return ErrorResponse(req, http::status::not_found);
  // A symbolic link may point anywhere; only what really lies under the root
  // is served.
  if (!isInside(path, root_))
    return ErrorResponse(req, http::status::forbidden);

  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    return ErrorResponse(req, http::status::not_found);
  }
  if (S_ISDIR(st.st_mode)) {
    // The index file may itself be a link, so its resolved path is checked against the root again.
    path = realPath(path + "/" + std::string(kIndex));
    if (path.empty() || !isInside(path, root_)) {
      return ErrorResponse(req, http::status::not_found);
    }
  }
  return serveFile(req, path);
}

Response StaticFiles::serveFile(const Request& req,
                                const std::string& path) const {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the S_ISREG test below
  // then turns such a file away.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return ErrorResponse(req, http::status::not_found);
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
    log::Printf("Web client file {} is too large to serve ({} bytes)", path,
                static_cast<int64_t>(st.st_size));
    return ErrorResponse(req, http::status::internal_server_error);
  }

  Response res(http::status::ok, req.version());
  res.keep_alive(req.keep_alive());
  std::string tag = entityTag(st);
  res.set(http::field::etag, tag);
  res.set(http::field::last_modified, httpDate(st.st_mtim.tv_sec));
  // No build step puts versions into file names, so a browser must ask
  // again each time; the ETag makes asking cheap.
  res.set(http::field::cache_control, "no-cache");
  res.set("X-Content-Type-Options", "nosniff");
  std::string_view type = ContentTypeFor(path);
  res.set(http::field::content_type,
          boost::beast::string_view(type.data(), type.size()));
  if (type.starts_with("text/html")) {
    // The page loads nothing from elsewhere; saying so keeps injected text
    // from loading anything either.
    res.set("Content-Security-Policy",
            "default-src 'self'; connect-src 'self' ws: wss:; "
            "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
    res.set("Referrer-Policy", "no-referrer");
  }

  auto match = req.find(http::field::if_none_match);
  if (match != req.end() &&
      (View(match->value()) == tag || View(match->value()) == "*")) {
    res.result(http::status::not_modified);
    return res;
  }

  if (!readAll(fd.get(), static_cast<size_t>(st.st_size), res.body())) {
    log::Printf("Web client file {} could not be read: {}", path,
                std::strerror(errno));
    return ErrorResponse(req, http::status::internal_server_error);
  }
  // The body is loaded for HEAD too, because prepare_payload takes Content-Length from it.
  // Clearing it first would announce a length of 0.
  res.prepare_payload();
  if (req.method() == http::verb::head) res.body().clear();
  return res;
}

}  // namespace tarnway::web
