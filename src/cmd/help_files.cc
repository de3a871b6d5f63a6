/*
 * Turns the operator's help files into the index that HELP searches. HelpTopics hands out a cached
 * index and calls ReadHelp when there is none yet or the data directory has changed; ReadHelp
 * gathers the topics file by file through addTopics and sorts them. A finished index is const and
 * shared, so Find needs no lock.
 */
#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include "cmd/help.h"
#include "config/config.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "sync/mutex.h"
#include "text/fold.h"

namespace tarnway::cmd {

namespace {

std::string field(const recordjar::Record& record, const std::string& name) {
  auto it = record.find(name);
  return it == record.end() ? std::string() : it->second;
}

void addTopics(const std::filesystem::path& file,
               std::vector<HelpTopic>& topics) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::Printf("Help file cannot be read: {}", file.string());
    return;
  }
  recordjar::Jar jar = recordjar::Read(in, "text");
  for (size_t i = 0; i < jar.size(); ++i) {
    const recordjar::Record& r = jar[i];
    HelpTopic t;
    t.name = recordjar::decode::Keyword(field(r, "TOPIC"));
    t.text = text::Unfold(recordjar::decode::Bytes(field(r, "TEXT")));
    while (!t.text.empty() && t.text.back() == '\n') t.text.pop_back();
    // Trailing newlines are gone by now, so a text of nothing but newlines counts as missing too.
    if (t.name.empty() || t.text.empty()) {
      log::Printf("Help topic without a name or text left out: {}, record {}",
                  file.string(), i + 1);
      continue;
    }
    t.words = recordjar::decode::KeywordList(field(r, "WORDS"));
    // Find compares only the words, so without this a topic could be listed under a name that HELP
    // does not answer to.
    if (std::find(t.words.begin(), t.words.end(), t.name) == t.words.end())
      t.words.push_back(t.name);
    t.summary = recordjar::decode::String(field(r, "SUMMARY"));
    std::string order = recordjar::decode::String(field(r, "ORDER"));
    // Without an Order field the topic keeps kCommandOrder (100) and is listed among the commands.
    if (!order.empty()) t.order = int(recordjar::decode::Integer(order));
    std::string admin = field(r, "ADMIN");
    t.admin = !admin.empty() && recordjar::decode::Boolean(admin);
    topics.push_back(std::move(t));
  }
}

}  // namespace

// When two topics share a word, the first in listing order wins. The pointer is into topics, so it
// lasts only as long as the index.
const HelpTopic* HelpIndex::Find(std::string_view word) const {
  for (const HelpTopic& t : topics)
    for (const std::string& w : t.words)
      if (w == word) return &t;
  return nullptr;
}

HelpIndex ReadHelp(const std::filesystem::path& dir) {
  HelpIndex index;
  std::error_code ec;
  std::set<std::filesystem::path> files;  // a stable order
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() == ".wrj") files.insert(it->path());
  }
  // An error part-way ends the scan, but the files found before it are still read.
  if (ec)
    log::Printf("Help files not found: {}, {}", dir.string(), ec.message());
  for (const auto& f : files) addTopics(f, index.topics);
  // Topics equal in order and name stay in file path order, then record order.
  std::stable_sort(index.topics.begin(), index.topics.end(),
                   [](const HelpTopic& a, const HelpTopic& b) {
                     if (a.order != b.order) return a.order < b.order;
                     return a.name < b.name;
                   });
  return index;
}

std::shared_ptr<const HelpIndex> HelpTopics() {
  static sync::Mutex mu;
  static std::string* dir GUARDED_BY(mu) = new std::string;
  static std::shared_ptr<const HelpIndex>* index GUARDED_BY(mu) =
      new std::shared_ptr<const HelpIndex>;
  std::string want = config::Server.DataDir;
  {
    sync::MutexLock lock(mu);
    if (*index && *dir == want) return *index;
  }
  // Read outside the lock: a slow disk holds up no other HELP.
  auto read = std::make_shared<const HelpIndex>(
      ReadHelp(std::filesystem::path(want) / "help"));
  // Threads that missed together each read the files, and the last to get here sets the cache;
  // callers holding an older index keep it alive through their own pointer.
  sync::MutexLock lock(mu);
  *dir = want;
  *index = read;
  return read;
}

}  // namespace tarnway::cmd
