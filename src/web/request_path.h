// Turns the target of an HTTP request ("/css/style.css?v=2") into a file
// path relative to the web root, refusing everything that could name a file
// outside it: ".." and "." elements, backslashes and hidden names, in plain
// and in percent-encoded form. Pure and thread-safe.
//
//   ResolvedPath p = ResolveRequestPath("/%2e%2e/config.wrj");
//   // p.status == PathStatus::kForbidden
#ifndef TARNWAY_WEB_REQUEST_PATH_H_
#define TARNWAY_WEB_REQUEST_PATH_H_

#include <optional>
#include <string>
#include <string_view>

namespace tarnway::web {

enum class PathStatus {
  kOk,          // relative holds the path to look up
  kBadRequest,  // not an origin-form target, bad escapes, control bytes
  kForbidden,   // names something outside the root, or a hidden name
};

struct ResolvedPath {
  PathStatus status = PathStatus::kBadRequest;
  // The decoded elements joined with "/", with no leading "/"; "" is the
  // root itself. Only meaningful when status is kOk.
  std::string relative;
};

// Strips the query and fragment, decodes %XX escapes once and checks every
// element: an element that is "." or "..", or starts with ".", or holds a
// backslash, is forbidden (so "/../config.wrj", "/%2e%2e/config.wrj" and
// "/..%5cconfig.wrj" all are); a NUL or other control byte, or a "%" not
// followed by two hex digits, is a bad request. Empty elements ("//") are
// dropped.
ResolvedPath ResolveRequestPath(std::string_view target);

// The path part of a target: everything before "?" or "#", not decoded.
std::string_view TargetPath(std::string_view target);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_REQUEST_PATH_H_
