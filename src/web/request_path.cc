// ResolveRequestPath (see web/request_path.h).
#include "web/request_path.h"

#include <vector>

namespace tarnway::web {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX once; false for a "%" without two hex digits after it. A "+"
// stays a "+": that rule belongs to query strings, not to paths.
bool percentDecode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size()) return false;
    int hi = hexValue(in[i + 1]);
    int lo = hexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

}  // namespace

std::string_view TargetPath(std::string_view target) {
  size_t end = target.find_first_of("?#");
  return end == std::string_view::npos ? target : target.substr(0, end);
}

ResolvedPath ResolveRequestPath(std::string_view target) {
  ResolvedPath result;
  std::string_view path = TargetPath(target);
  if (path.empty() || path.front() != '/') return result;

  std::string decoded;
  if (!percentDecode(path, decoded)) return result;
  for (char c : decoded) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return result;
  }

  std::string relative;
  size_t pos = 0;
  while (pos <= decoded.size()) {
    size_t slash = decoded.find('/', pos);
    if (slash == std::string::npos) slash = decoded.size();
    std::string_view element(decoded.data() + pos, slash - pos);
    pos = slash + 1;
    if (element.empty()) continue;
    // A leading dot covers ".", ".." and hidden files alike; a backslash is
    // a separator to some file systems and tools, so it never names a file.
    if (element.front() == '.' ||
        element.find('\\') != std::string_view::npos) {
      result.status = PathStatus::kForbidden;
      return result;
    }
    if (!relative.empty()) relative.push_back('/');
    relative.append(element);
  }
  result.status = PathStatus::kOk;
  result.relative = std::move(relative);
  return result;
}

}  // namespace tarnway::web
