// Runs the server binary as a command-line tool (--check, --map, ...) that
// must end on its own, and collects what it wrote: the exit status, the log
// messages of standard error and the lines of standard output.
#ifndef TARNWAY_E2E_SUPPORT_TOOL_RUN_H_
#define TARNWAY_E2E_SUPPORT_TOOL_RUN_H_

#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace tarnway::e2e {

struct ToolResult {
  int status = -1;                  // -1 when it did not end by itself
  std::vector<std::string> log;     // messages of standard error
  std::vector<std::string> output;  // lines of standard output
};

// Runs TARNWAY_BINARY with `args` (TARNWAY_DIR unset) in the directory
// `logs`, where its standard output and error are kept as stdout.log and
// stderr.log, and waits up to a minute for it to end (a test failure when
// it does not).
ToolResult RunTool(const std::vector<std::string>& args,
                   const testing::TempDir& logs);

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TOOL_RUN_H_
