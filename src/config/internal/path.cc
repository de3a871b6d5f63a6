/*
 * Path handling on text alone, except for asking the system for the working directory. Joining,
 * directory names and absolute paths all end in the same lexical clean-up, so their results share
 * one form; symbolic links are not consulted.
 */
#include "config/internal/path.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tarnway::config::internal {

std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Using <= gives the end of the path a turn as an empty part, which is skipped. "/a/./b//../c"
  // leaves a and c, giving "/a/c".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." cancels a preceding name but never another "..", so "../../a" stays whole; at the
      // root it is dropped, so "/../x" becomes "/x".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // A relative path may climb above its start.
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

// A leading slash in b does not replace a: "/data" and "/x" give "/data/x".
std::string joinPath(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return "";
  if (a.empty()) return cleanPath(b);
  if (b.empty()) return cleanPath(a);
  std::string joined(a);
  joined += '/';
  joined += b;
  return cleanPath(joined);
}

// Both halves are views into path and live only as long as its text; the slash stays with the
// first.
std::pair<std::string_view, std::string_view> splitPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string dirPath(std::string_view path) {
  return cleanPath(splitPath(path).first);
}

// Searching only the last element keeps "a.d/file" without an extension; the dot is included.
std::string_view extension(std::string_view path) {
  std::string_view file = splitPath(path).second;
  size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : file.substr(dot);
}

bool workingDir(std::string& dir, std::string& error) {
  std::vector<char> buf(4096);
  // ERANGE means the buffer was too small, so it doubles and retries.
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) {
      error = std::string("getcwd: ") + std::strerror(errno);
      return false;
    }
    buf.resize(buf.size() * 2);
  }
  dir = buf.data();
  return true;
}

bool absolutePath(std::string_view path, std::string& abs, std::string& error) {
  if (!path.empty() && path.front() == '/') {
    abs = cleanPath(path);
    return true;
  }
  std::string cwd;
  if (!workingDir(cwd, error)) return false;
  abs = joinPath(cwd, path);
  return true;
}

}  // namespace tarnway::config::internal
