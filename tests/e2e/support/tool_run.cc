/*
 * Runs the binary with both output streams sent to files and reads these only after it has ended,
 * so the result holds complete output.
 */
#include "e2e/support/tool_run.h"

#include <gtest/gtest.h>

#include <chrono>

#include "e2e/support/log_lines.h"
#include "e2e/support/process.h"

namespace tarnway::e2e {

ToolResult RunTool(const std::vector<std::string>& args,
                   const testing::TempDir& logs) {
  ProcessOptions options;
  options.binary = TARNWAY_BINARY;
  options.args = args;
  options.env["TARNWAY_DIR"] = std::nullopt;
  options.working_dir = logs.Path();
  options.stdout_path = logs.Join("stdout.log");
  options.stderr_path = logs.Join("stderr.log");
  Process process(options);
  ToolResult r;
  if (!process.Wait(std::chrono::seconds(60))) {
    ADD_FAILURE() << "still running after 60s";
    return r;
  }
  // Without an exit code the status stays -1, but log and output are still collected.
  if (process.ExitCode()) r.status = *process.ExitCode();
  r.log = Messages(ParseLogLines(ReadLines(options.stderr_path)));
  r.output = ReadLines(options.stdout_path);
  return r;
}

}  // namespace tarnway::e2e
