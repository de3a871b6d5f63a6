// Lexical path handling for finding the configuration file: splitting,
// joining and cleaning slash-separated paths without touching the file
// system. Pure functions, thread-safe; workingDir reads the process state.
#ifndef TARNWAY_CONFIG_INTERNAL_PATH_H_
#define TARNWAY_CONFIG_INTERNAL_PATH_H_

#include <string>
#include <string_view>
#include <utility>

namespace tarnway::config::internal {

// The shortest path naming the same file by lexical rules: repeated "/"
// collapse, "." elements go, ".." removes the element before it (and is
// dropped right after the root), no trailing "/" except for the root itself.
// An empty path gives ".".
std::string cleanPath(std::string_view path);

// The elements joined with "/" and cleaned; empty elements are ignored and
// joining only empty elements gives "".
std::string joinPath(std::string_view a, std::string_view b);

// Splits right after the last "/": the directory part keeps the "/".
// "a/b/c" gives "a/b/" and "c"; "c" gives "" and "c"; "" gives "" and "".
std::pair<std::string_view, std::string_view> splitPath(std::string_view path);

// Everything but the last element, cleaned: "/a/b" gives "/a", "b" gives ".".
std::string dirPath(std::string_view path);

// The extension of the last element from its last ".", or "" without one.
std::string_view extension(std::string_view path);

// The process's working directory. On failure returns false and sets
// `error` to the reason.
bool workingDir(std::string& dir, std::string& error);

// `path` made absolute against the working directory and cleaned. On failure
// returns false and sets `error`.
bool absolutePath(std::string_view path, std::string& abs, std::string& error);

}  // namespace tarnway::config::internal

#endif  // TARNWAY_CONFIG_INTERNAL_PATH_H_
