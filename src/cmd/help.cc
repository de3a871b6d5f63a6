// HELP, ?: the list of help topics, or one topic by its name or a command
// word (shortened as a command may be). The texts are the operator's, in
// DataDir/help.
#include "cmd/help.h"

#include <set>
#include <string>
#include <vector>

#include "admin/role.h"
#include "attr/player.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "sync/mutex.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

constexpr std::string_view kCyan = "\x1b[36m";

void listTopics(State& s, const HelpIndex& help, bool admin) {
  message::Buffer& out = *s.msg.Actor;
  std::vector<std::string> commands;
  std::vector<std::string> admin_commands;
  out.Send(kCyan, "Help topics", message::kReset);
  for (const HelpTopic& t : help.topics) {
    if (t.admin) {
      if (admin) admin_commands.push_back(t.name);
      continue;
    }
    if (t.order >= HelpTopic::kCommandOrder) {
      commands.push_back(t.name);
      continue;
    }
    out.Send("  ", t.name, " - ", t.summary);
  }
  if (!commands.empty()) {
    out.Send("");
    out.Send("Commands: ", text::List(commands), ".");
  }
  if (!admin_commands.empty()) {
    out.Send("");
    out.Send("Admin commands: ", text::List(admin_commands), ".");
  }
  out.Send("");
  out.SendInfo("Type HELP and a topic or a command, for example HELP ",
               help.topics.empty() ? "LOOK" : help.topics.front().name, ".");
}

void showTopic(State& s, const HelpTopic& t) {
  message::Buffer& out = *s.msg.Actor;
  out.Send(kCyan, t.name, t.summary.empty() ? "" : " - ", t.summary,
           message::kReset);
  out.Send("");
  // Paragraphs and indented lines as the operator wrote them.
  size_t start = 0;
  while (start <= t.text.size()) {
    size_t end = t.text.find('\n', start);
    if (end == std::string::npos) end = t.text.size();
    out.Send(std::string_view(t.text).substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

void Help(State& s) {
  std::shared_ptr<const HelpIndex> help = HelpTopics();
  if (help->topics.empty()) {
    s.msg.Actor->SendBad(
        "There is no help to be had here: the help files are missing. "
        "COMMANDS lists the command words.");
    return;
  }
  const bool admin = admin::IsAdmin(*s.actor);
  if (s.words.empty()) {
    listTopics(s, *help, admin);
    s.ok = true;
    return;
  }
  const std::string& word = s.words.front();
  const HelpTopic* topic = help->Find(word);
  if (topic == nullptr) {
    std::string whole = ResolveCommandWord(word);
    if (!whole.empty()) topic = help->Find(whole);
  }
  // To everyone else an admin's topic is not there at all.
  if (topic != nullptr && topic->admin && !admin) topic = nullptr;
  if (topic == nullptr) {
    s.msg.Actor->SendBad("There is no help on '", word,
                         "'. Type HELP for the topics.");
    return;
  }
  showTopic(s, *topic);
  s.ok = true;
}

namespace {

sync::Mutex hint_mu;
// The UIDs of the players told; a player's UID stays the same from entering
// the game to leaving it. Emptied as they leave, so it stays as small as
// the game.
std::set<std::string, std::less<>>* const hinted GUARDED_BY(hint_mu) =
    new std::set<std::string, std::less<>>;

}  // namespace

void SendHelpHint(State& s) {
  if (!attr::FindPlayer(*s.actor).Found()) return;
  {
    sync::MutexLock lock(hint_mu);
    if (!hinted->insert(s.actor->UID()).second) return;
  }
  s.msg.Actor->SendInfo(
      "New here? Type HELP for the topics, or HELP and a command.");
}

void ForgetHelpHint(const has::Thing& player) {
  sync::MutexLock lock(hint_mu);
  auto it = hinted->find(player.UID());
  if (it != hinted->end()) hinted->erase(it);
}

}  // namespace tarnway::cmd
