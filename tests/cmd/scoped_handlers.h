// Commands a test files for its own use, filed for the life of the object
// and unfiled again after, so that no other test (in the same process, in
// any order) finds them: each word gets its handler on construction and on
// destruction gets back what it had before, or is removed. Header only; make
// and destroy it while no command runs (see AddHandler).
//
//   ScopedHandlers handlers_{{go, "TESTGO"}, {tick, "$TESTTICK"}};
#ifndef TARNWAY_TESTS_CMD_SCOPED_HANDLERS_H_
#define TARNWAY_TESTS_CMD_SCOPED_HANDLERS_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/handler.h"
#include "text/strings.h"

namespace tarnway::cmd::testing {

class ScopedHandlers {
 public:
  struct Command {
    Handler handler;
    std::string_view word;
  };

  explicit ScopedHandlers(std::initializer_list<Command> commands) {
    for (const Command& c : commands) {
      std::string word = text::ToUpper(c.word);
      Handler before = FindHandler(word);
      before_.emplace_back(std::move(word), before);
      AddHandler(c.handler, {c.word});
    }
  }
  ~ScopedHandlers() {
    // Last filed first, so a word filed twice gets back its first handler.
    for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
      if (it->second != nullptr) {
        AddHandler(it->second, {it->first});
      } else {
        RemoveHandler({it->first});
      }
    }
  }
  ScopedHandlers(const ScopedHandlers&) = delete;
  ScopedHandlers& operator=(const ScopedHandlers&) = delete;

 private:
  std::vector<std::pair<std::string, Handler>> before_;  // word, its handler
};

}  // namespace tarnway::cmd::testing

#endif  // TARNWAY_TESTS_CMD_SCOPED_HANDLERS_H_
