// The files the debug commands write (profiles, heap dumps): created with
// their bare names in the server's working directory, not the data
// directory. A DebugFile owns its descriptor and closes it when it goes;
// it belongs to the one command that opened it.
#ifndef TARNWAY_CMD_DEBUG_FILE_H_
#define TARNWAY_CMD_DEBUG_FILE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnway::cmd {

// An error text, or none for success.
using Error = std::optional<std::string>;

class DebugFile {
 public:
  DebugFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  ~DebugFile();
  DebugFile(const DebugFile&) = delete;
  DebugFile& operator=(const DebugFile&) = delete;

  const std::string& Name() const { return name_; }

  // Writes all of the data; on failure logs "#DEBUG cannot write <name>:
  // <reason>" and returns the reason.
  Error Write(std::string_view data);
  // Closes the file; on failure logs "#DEBUG cannot close <name>:
  // <reason>" and returns the reason. Later calls do nothing.
  Error Close();

 private:
  std::string name_;
  int fd_;
};

// Opens the file for reading and writing, created or emptied, with
// permission bits 0666 before the process's mask, then 0660 when
// Server.SetPermissions is on. On failure logs "#DEBUG cannot create %s:
// %s" (or "#DEBUG cannot chmod %s: %s") with the name and the reason,
// stores the reason in *error and returns nullptr. Thread-safe.
std::unique_ptr<DebugFile> NewDebugFile(const std::string& name, Error* error);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_DEBUG_FILE_H_
