/*
 * Makes a uniquely named directory for one test, fills it on request and deletes the whole tree in
 * the destructor. Relative names go through Join, which builds on the path the constructor fixed.
 */
#include "e2e/support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace tarnway::e2e {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  std::string templ =
      (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  if (::mkdtemp(buf.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = fs::canonical(buf.data()).string();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

std::string TempDir::Join(std::string_view relative) const {
  // An absolute argument would replace path_ instead of extending it; "a/../b" ends as "b".
  return (fs::path(path_) / relative).lexically_normal().string();
}

std::string TempDir::WriteFile(std::string_view relative,
                               std::string_view content) const {
  fs::path path = Join(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes what is still buffered, so the check below also catches late write errors.
  out.close();
  if (!out)
    throw std::system_error(EIO, std::generic_category(), path.string());
  return path.string();
}

std::string TempDir::MakeDir(std::string_view relative) const {
  fs::path path = Join(relative);
  fs::create_directories(path);
  return path.string();
}

bool TempDir::Exists(std::string_view relative) const {
  std::error_code ignored;
  return fs::exists(Join(relative), ignored);
}

}  // namespace tarnway::e2e
