// Damaged player files: a character saved with things carried, held, worn
// and packed in a bag, then its file with records dropped or repeated,
// inventories naming missing, repeated or enclosing Things and the
// character itself, hands and slots naming what is not carried, bad
// numbers and junk bytes. Logging in gives a clear refusal or a character
// that can play, save and log in again; never a crash, a Thing in two
// places or an inventory that contains itself. Seeded, so a failure
// repeats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "attr/locate.h"
#include "attr/name.h"
#include "attr/usable_item.h"
#include "fixture.h"
#include "frontend/accounts.h"
#include "frontend/secret.h"
#include "recordjar/recordjar.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

constexpr int kRounds = 150;
constexpr std::string_view kId = "random-account";
constexpr std::string_view kPassword = "random-password";

// A Thing from a record written as a zone file writes it.
has::ThingPtr thingFrom(std::string_view text) {
  std::istringstream in{std::string(text)};
  recordjar::Jar jar = recordjar::Read(in, "description");
  has::ThingPtr t = attr::NewThing();
  if (!jar.empty()) attr::Unmarshal(*t, -1, jar.front());
  return t;
}

// The file's lines, split into records at "%%".
using Records = std::vector<std::vector<std::string>>;

Records split(const std::string& text) {
  Records records(1);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == "%%") {
      records.emplace_back();
    } else {
      records.back().push_back(line);
    }
  }
  if (records.back().empty()) records.pop_back();
  return records;
}

std::string join(const Records& records) {
  std::string text;
  for (const auto& r : records) {
    for (const std::string& l : r) text += l + "\n";
    text += "%%\n";
  }
  return text;
}

// A field line ("      Ref: #UID-6", names are aligned) and its value.
bool isRef(const std::string& line) {
  size_t start = line.find_first_not_of(' ');
  return start != std::string::npos && line.compare(start, 5, "Ref: ") == 0;
}
std::string valueOf(const std::string& line) {
  return line.substr(line.find(": ") + 2);
}

// Damages the records after the account record. Owned by one thread.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}
  uint32_t Next(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  std::string Damage(Records records) {
    for (const auto& r : records) {
      for (const std::string& l : r) {
        if (isRef(l)) refs_.push_back(valueOf(l));
      }
    }
    int changes = 1 + static_cast<int>(Next(6));
    for (int i = 0; i < changes && records.size() > 1; ++i) once(records);
    std::string text = join(records);
    if (Next(12) == 0) text.resize(Next(static_cast<uint32_t>(text.size())));
    return text;
  }

 private:
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[Next(static_cast<uint32_t>(from.size()))];
  }
  std::string ref() {
    static const std::vector<std::string> kOdd = {
        "#UID-MISSING", "#UID-0", "!", "", "!#UID-ZZZ", "#UID-99999999999999"};
    return refs_.empty() || Next(4) == 0
               ? pick(kOdd)
               : (Next(3) == 0 ? "!" : "") + pick(refs_);
  }
  std::string refs(const std::string& own) {
    std::string list;
    for (uint32_t n = Next(5) + 1; n > 0; --n) {
      list += (list.empty() ? "" : " ") + (Next(4) == 0 ? own : ref());
    }
    return list;
  }
  // A value for the field that is wrong in some way.
  std::string badValue(const std::string& name, const std::string& own) {
    if (name == "Inventory" || Next(4) == 0) return refs(own);
    static const std::vector<std::string> kBad = {
        "CURRENT\xe2\x86\x92-5 MAXIMUM\xe2\x86\x92"
        "99999999999999999999",
        "CURRENT\xe2\x86\x92"
        "0 MAXIMUM\xe2\x86\x92"
        "0 RESTORE\xe2\x86\x92-1",
        "HAND\xe2\x86\x92"
        "99999999999999999999",
        "HAND\xe2\x86\x92-2 HAND\xe2\x86\x92"
        "0",
        "AFTER\xe2\x86\x92"
        "99999999999h JITTER\xe2\x86\x92-1s",
        "DUE_IN\xe2\x86\x92-5s",
        "\xff\xfe\xc3(\xe2\x82",
        "",
        "Sun, 99 Xyz 99999 99:99:99 +9999",
    };
    return pick(kBad);
  }

  void once(Records& records) {
    size_t r = 1 + Next(static_cast<uint32_t>(records.size() - 1));
    std::vector<std::string>& lines = records[r];
    std::string own;
    for (const std::string& l : lines) {
      if (isRef(l)) own = valueOf(l);
    }
    size_t i = lines.empty() ? 0 : Next(static_cast<uint32_t>(lines.size()));
    switch (Next(10)) {
      case 0:  // a record dropped
        if (records.size() > 2) {
          records.erase(records.begin() + static_cast<ptrdiff_t>(r));
        }
        break;
      case 1:  // a record repeated
        records.insert(records.begin() + static_cast<ptrdiff_t>(r), lines);
        break;
      case 2:
      case 3: {  // an inventory naming the wrong Things
        lines.insert(lines.begin(), "Inventory: " + refs(own));
        break;
      }
      case 4: {  // hands and slots naming what is not carried
        static const std::vector<std::string> kUse = {"Holding", "Wearing",
                                                      "Wielding"};
        lines.insert(lines.begin(), pick(kUse) + ": " + refs(own));
        break;
      }
      case 5:
      case 6:  // a value garbled
        if (!lines.empty()) {
          size_t colon = lines[i].find(": ");
          if (colon != std::string::npos) {
            std::string name = lines[i].substr(0, colon);
            name.erase(0, name.find_first_not_of(' '));
            lines[i] = name + ": " + badValue(name, own);
          }
        }
        break;
      case 7:  // the Ref changed to another record's, or dropped
        for (std::string& l : lines) {
          if (isRef(l)) l = Next(3) == 0 ? "Ref:" : "Ref: " + ref();
        }
        break;
      case 8: {  // junk bytes, NULs included
        std::string junk;
        for (uint32_t n = Next(12) + 1; n > 0; --n)
          junk += static_cast<char>(Next(256));
        if (lines.empty()) {
          lines.push_back(junk);
        } else {
          lines[i].insert(Next(static_cast<uint32_t>(lines[i].size() + 1)),
                          junk);
        }
        break;
      }
      default:  // a line dropped
        if (!lines.empty()) {
          lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
        }
        break;
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> refs_;
};

// Every alias the character's things have.
const std::string kAll = "bag pebble candle cloak knife";

class RandomPlayerFileTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    hall_ = AddStart("The Hall");
    has::Inventory& hall = attr::FindInventory(*hall_);
    for (std::string_view text : {
             "Name: a leather bag\nAliases: BAG\nInventory:\nHoldable: HAND\n",
             "Name: a pebble\nAliases: PEBBLE\n",
             "Name: a tallow candle\nAliases: CANDLE\nHoldable: HAND\n",
             "Name: an oilskin cloak\nAliases: CLOAK\nWearable: SHOULDER→2 "
             "BACK\n",
             "Name: a knife\nAliases: KNIFE\nWieldable: HAND\n",
         }) {
      has::ThingPtr t = thingFrom(text);
      hall.Add(t);
      hall.Enable(*t);
    }
    Client& c = Connect();
    CreateAccount(c, kId, kPassword, "Rhea", "f");
    for (std::string_view line :
         {"1", "get bag pebble candle cloak knife", "put pebble into bag",
          "wear cloak", "hold bag", "wield knife", "save"}) {
      c.Say(line);
    }
    c.fe->Close();
    std::ifstream in(PlayerFile(stem_), std::ios::binary);
    saved_ = std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Each Thing in the hall is held once, where its Locate says, and no
  // inventory holds itself.
  void checkHall() {
    std::set<const has::Thing*> held;
    auto walk = [&](has::Inventory& inventory, int depth, auto& self) -> void {
      ASSERT_LT(depth, 100) << "an inventory inside itself";
      has::ThingList all = inventory.Everything();
      has::ThingList disabled = inventory.Disabled();
      all.insert(all.end(), disabled.begin(), disabled.end());
      for (const has::ThingPtr& t : all) {
        ASSERT_TRUE(held.insert(t.get()).second) << t->UID() << " twice";
        EXPECT_EQ(attr::FindLocate(*t).Where().get(), &inventory);
        has::Inventory& inside = attr::FindInventory(*t);
        if (inside.Found()) self(inside, depth + 1, self);
      }
    };
    walk(attr::FindInventory(*hall_), 0, walk);
  }

  const std::string stem_ = AccountStem(kId);
  has::ThingPtr hall_;

 public:
  // LogIn, for a thread of the test's own.
  Client& LogInAs(std::string_view id, std::string_view password) {
    return LogIn(id, password);
  }

 protected:
  std::string saved_;
};

TEST_F(RandomPlayerFileTest, LoginRefusesOrGivesAPlayableCharacter) {
  ASSERT_THAT(saved_, ::testing::HasSubstr("Inventory"));
  const Records base = split(saved_);
  ASSERT_GE(base.size(), 4u) << saved_;
  Mutator mutate(11);
  int played = 0;
  tarnway::testing::LogCapture log;  // the login's complaints stay here
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string text = mutate.Damage(base);
    SCOPED_TRACE(text);
    {
      std::ofstream f(PlayerFile(stem_), std::ios::binary | std::ios::trunc);
      f << text;
    }
    Client& c = LogIn(kId, kPassword);
    std::string answer;
    for (const std::string& w : c.out->Writes()) answer += w;
    if (answer.find("Welcome back") == std::string::npos) {
      // Refused: told so, back at the account prompt, the account free.
      EXPECT_THAT(answer, ::testing::HasSubstr(std::string(kAccountPrompt)));
      EXPECT_FALSE(Accounts().InUse(stem_));
      c.fe->Close();
      continue;
    }
    ++played;
    for (const std::string& line : std::vector<std::string>{
             "1", "inventory", "look", "remove bag cloak knife candle",
             "hold candle bag", "wear cloak", "wield knife", "drop " + kAll,
             "get " + kAll, "put pebble candle bag into bag",
             "take pebble candle from bag", "junk candle", "save"}) {
      c.Say(line);
    }
    checkHall();
    c.fe->Close();
    EXPECT_FALSE(Accounts().InUse(stem_));
    // What it saved logs in again.
    Client& again = LogIn(kId, kPassword);
    std::string back;
    for (const std::string& w : again.out->Writes()) back += w;
    EXPECT_THAT(back, ::testing::HasSubstr("Welcome back"));
    again.fe->Close();
  }
  checkHall();
  EXPECT_GT(played, 0);
}

// The case the damaged files led to: a chain of bags, one inside the other,
// was copied and freed one call per bag, and a long one overflowed the
// stack at login. Now what lies more than 100 deep is left behind.
TEST_F(RandomPlayerFileTest, AChainOfThingsIsKeptOnlyAHundredDeep) {
  const std::string salt = "saltsaltsalt";
  const std::string hash = EncodeHash(SaltedHash(salt, "chain-password"));
  const std::string stem = AccountStem("chain-account");
  {
    std::ofstream f(PlayerFile(stem), std::ios::trunc);
    f << "Account: " << stem << "\nPassword: " << hash << "\nSalt: " << salt
      << "\nCreated: Sun, 20 Dec 2026 11:26:55 +0000\n%%\n"
      << "Ref: #UID-C\nName: Olaf\nAliases: OLAF\nInventory: #UID-0\n%%\n";
    for (int i = 0; i < 5000; ++i) {
      f << "Ref: #UID-" << i << "\nName: a bag\nAlias: BAG\nInventory: #UID-"
        << i + 1 << "\n%%\n";
    }
  }
  // On a small stack 5,000 bags were enough.
  struct Run {
    RandomPlayerFileTest* test;
    Client* client = nullptr;
  } run{this};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  pthread_t thread;
  auto login = [](void* arg) -> void* {
    auto* r = static_cast<Run*>(arg);
    r->client = &r->test->LogInAs("chain-account", "chain-password");
    return nullptr;
  };
  tarnway::testing::LogCapture log;
  ASSERT_EQ(pthread_create(&thread, &attr, login, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(
      log.Contains("Things nested more than 100 deep left out of Olaf"));
  ASSERT_NE(run.client, nullptr);
  EXPECT_THAT(run.client->out->Writes(),
              ::testing::Contains(::testing::HasSubstr("Welcome back Olaf!")));

  run.client->Say("1");
  // The hall, Olaf, then 100 bags, one inside the other.
  int depth = 0;
  has::Inventory* inv = &attr::FindInventory(*hall_);
  while (inv != nullptr) {
    has::ThingList inside = inv->Everything();
    inv = nullptr;
    for (const has::ThingPtr& t : inside) {
      if (attr::FindInventory(*t).Found() &&
          attr::FindName(*t).Text("") != "a leather bag") {
        inv = &attr::FindInventory(*t);
        ++depth;
        break;
      }
    }
  }
  EXPECT_EQ(depth, 101);
  run.client->fe->Close();
}

// Random dialogue from several connections at once, on a few shared
// account IDs: creating, logging in (twice to one account too), playing,
// quitting and dropping. Nothing escapes, every account is free at the end,
// and every player file reads back whole.
TEST_F(RandomPlayerFileTest, RandomDialogueNeverBreaksAnAccount) {
  constexpr int kThreads = 4;
  constexpr int kConnections = 30;  // per thread, one after the other
  static const std::vector<std::string> kIds = {
      "shared-account-1", "shared-account-2", "shared-account-3", "short"};
  static const std::vector<std::string> kPasswords = {"password-one",
                                                      "password-two", "pw"};
  static const std::vector<std::string> kNames = {"Aaron", "Berta", "x",
                                                  "12345"};
  static const std::vector<std::string> kPlay = {
      "look", "n",         "s",   "say hello",  "get bag", "drop bag",
      "save", "inventory", "who", "wear cloak", "hold bag"};
  static const std::vector<std::string> kJunk = {
      "",
      "2",
      "x",
      "QUIT",
      std::string(600, 'a'),
      "caf\xc3\xa9",
      std::string("\0\xff\x1b[31m", 6)};
  // The lines of one connection: parts of the dialogue in a random order,
  // with now and then a line of junk in between.
  auto script = [&](std::mt19937& rng) {
    auto any = [&](const std::vector<std::string>& from) {
      return from[rng() % from.size()];
    };
    std::vector<std::string> lines;
    // Mostly in the order the dialogue asks for: create or log in, enter
    // and play, back to the menu, and leave; now and then a part out of
    // turn.
    std::vector<int> parts = {rng() % 2 == 0 ? 0 : 1, 2, 3, 2, 3, 4};
    for (int& p : parts) {
      if (rng() % 12 == 0) p = static_cast<int>(rng() % 5);
    }
    for (int part : parts) {
      std::vector<std::string> add;
      switch (part) {
        case 0: {
          std::string pw = any(kPasswords);
          add = {"",          any(kIds),
                 pw,          rng() % 4 ? pw : any(kPasswords),
                 any(kNames), rng() % 2 ? "m" : "f"};
          break;
        }
        case 1:
          add = {any(kIds), any(kPasswords)};
          break;
        case 2:
          add = {"1"};
          for (int k = 0; k < 3; ++k) add.push_back(any(kPlay));
          break;
        case 3:
          add = {"quit"};
          break;
        default:
          add = {rng() % 2 ? "0" : "QUIT"};
      }
      for (std::string& l : add) {
        if (rng() % 25 == 0) lines.push_back(any(kJunk));
        lines.push_back(std::move(l));
      }
    }
    return lines;
  };
  std::vector<std::vector<Client*>> clients(kThreads);
  for (auto& list : clients) {
    for (int i = 0; i < kConnections; ++i) list.push_back(&Connect());
  }
  std::atomic<int> escaped{0};
  tarnway::testing::LogCapture log;  // the dialogue's log lines stay here
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 rng(500 + t);
      for (Client* c : clients[t]) {
        for (const std::string& line : script(rng)) {
          try {
            if (c->fe->Parse(line)) break;
          } catch (const std::exception&) {
            ++escaped;
          }
        }
        c->fe->Close();  // the connection ends, or drops
      }
    });
  }
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(escaped.load(), 0);
  for (const char* id :
       {"shared-account-1", "shared-account-2", "shared-account-3"}) {
    EXPECT_FALSE(Accounts().InUse(AccountStem(id))) << id;
  }
  for (const auto& entry :
       std::filesystem::directory_iterator(dir_ / "players")) {
    if (entry.path().extension() != ".wrj") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    recordjar::Jar jar = recordjar::Read(in, "description");
    ASSERT_GE(jar.size(), 2u) << entry.path();
    EXPECT_TRUE(jar[0].contains("PASSWORD")) << entry.path();
  }
}

}  // namespace
}  // namespace tarnway::frontend::testing
