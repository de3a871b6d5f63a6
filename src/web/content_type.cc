// The extension table of ContentTypeFor (see web/content_type.h).
#include "web/content_type.h"

#include <cctype>
#include <string>

namespace tarnway::web {
namespace {

struct Type {
  std::string_view extension;  // lower case, without the dot
  std::string_view media_type;
};

// Text types name their charset: the client files are UTF-8, and a browser
// guessing otherwise would garble the non-ASCII text of the page.
constexpr Type kTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"json", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"webmanifest", "application/manifest+json"},
    {"map", "application/json"},
};

constexpr std::string_view kDefault = "application/octet-stream";

}  // namespace

std::string_view ContentTypeFor(std::string_view file_name) {
  size_t slash = file_name.find_last_of('/');
  if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
  size_t dot = file_name.find_last_of('.');
  if (dot == std::string_view::npos || dot + 1 == file_name.size()) {
    return kDefault;
  }
  std::string ext(file_name.substr(dot + 1));
  for (char& c : ext) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const Type& t : kTypes) {
    if (t.extension == ext) return t.media_type;
  }
  return kDefault;
}

}  // namespace tarnway::web
