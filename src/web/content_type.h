// The Content-Type of a file served from web/, chosen by its extension.
// Pure and thread-safe.
#ifndef TARNWAY_WEB_CONTENT_TYPE_H_
#define TARNWAY_WEB_CONTENT_TYPE_H_

#include <string_view>

namespace tarnway::web {

// The media type for a file name ("client.js" gives
// "text/javascript; charset=utf-8"). Extensions compare without regard to
// case; an unknown or missing one gives "application/octet-stream", which
// browsers never run or render as a page.
std::string_view ContentTypeFor(std::string_view file_name);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_CONTENT_TYPE_H_
