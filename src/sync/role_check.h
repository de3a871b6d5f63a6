// Role checks: run-time checks of the threading rules the compiler cannot
// see: which thread may call a method ("I/O thread only") and the order
// location locks are taken in (ascending LockID). They are on when the
// generated tarnway_role_checks.h defines TARNWAY_ROLE_CHECKS (CMake's
// option of that name: on unless the build type is Release or MinSizeRel,
// so every test run has them, the RelWithDebInfo build's NDEBUG
// notwithstanding); off, a check compiles to nothing and its condition is
// not evaluated. A broken rule is a bug in the server, not bad input: the
// check writes what was broken and where to standard error in one write and
// stops the process, as assert does.
// Header only; thread-safe.
//
//   TARNWAY_CHECK_ROLE(InLoopThread(ex), "I/O thread only");
#ifndef TARNWAY_SYNC_ROLE_CHECK_H_
#define TARNWAY_SYNC_ROLE_CHECK_H_

#include <unistd.h>

#include <cstdlib>
#include <source_location>
#include <string>
#include <string_view>

#include "tarnway_role_checks.h"

namespace tarnway::sync {

#ifdef TARNWAY_ROLE_CHECKS
inline constexpr bool kRoleChecks = true;
#else
inline constexpr bool kRoleChecks = false;
#endif

// Reports the broken rule and aborts. The logger lives above this package,
// so the line is written here, whole, with one write(2).
[[noreturn]] inline void RoleBroken(std::string_view what,
                                    std::source_location where) {
  std::string line = "thread role broken: ";
  line.append(what);
  line.append(" (");
  line.append(where.file_name());
  line.append(":");
  line.append(std::to_string(where.line()));
  line.append(" ");
  line.append(where.function_name());
  line.append(")\n");
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
  std::abort();
}

}  // namespace tarnway::sync

// Checks cond when role checks are on; `what` names the rule broken.
#ifdef TARNWAY_ROLE_CHECKS
#define TARNWAY_CHECK_ROLE_AT(cond, what, where)               \
  do {                                                         \
    if (!(cond)) ::tarnway::sync::RoleBroken((what), (where)); \
  } while (false)
#else
#define TARNWAY_CHECK_ROLE_AT(cond, what, where) \
  do {                                           \
    (void)(where);                               \
  } while (false)
#endif
#define TARNWAY_CHECK_ROLE(cond, what) \
  TARNWAY_CHECK_ROLE_AT(cond, what, std::source_location::current())

#endif  // TARNWAY_SYNC_ROLE_CHECK_H_
