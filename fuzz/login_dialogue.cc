// The dialogue around the game on fuzzed input: an account's file intact,
// damaged or replaced by any bytes, then any answers, the account's own ID
// and password, menu choices and commands, SAVE among them, then the
// connection closes. Nobody may be left in the game or in memory, and a
// file the server wrote (or the intact one) must log in again.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "attr/description.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/register.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "cmd/cmd.h"
#include "config/config.h"
#include "frontend/frontend.h"
#include "fuzz_support.h"
#include "has/writer.h"
#include "stats/player_list.h"

using namespace tarnway;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAccount = "fuzzer account";
constexpr std::string_view kPassword = "a long secret";
// What a player in the game or the menu might type, beside fuzzed lines.
constexpr std::string_view kCommands[] = {
    "1",         "0",       "look",     "save",     "quit",
    "inventory", "get all", "drop all", "north",    "say hello",
    "who",       "help",    "QUIT",     "hold all", "wear all"};

// What the front end wrote, kept short: only the last writes matter.
class Output : public has::Writer {
 public:
  has::WriteResult Write(std::string_view bytes) override {
    if (text_.size() > (1 << 16)) text_.clear();
    text_.append(bytes);
    return {bytes.size(), std::nullopt};
  }
  void Clear() { text_.clear(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct World {
  fs::path dir;
  fs::path file;         // the account's player file
  std::string pristine;  // that file as the dialogue made it
  has::ThingPtr start;
  uint64_t things = 0;  // Things alive between inputs
};

World* world = nullptr;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::unique_ptr<frontend::Frontend> connect(
    const std::shared_ptr<Output>& out) {
  auto fe = std::make_unique<frontend::Frontend>(log::NewConn(1), out, nullptr);
  fe->Parse("");
  return fe;
}

// Whether the account logs in and reaches the main menu.
bool logsIn() {
  auto out = std::make_shared<Output>();
  auto fe = connect(out);
  fe->Parse(kAccount);
  out->Clear();
  fe->Parse(kPassword);
  const bool menu = out->Text().find("Main Menu") != std::string::npos;
  fe->Close();
  return menu;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  attr::RegisterMarshalers();
  cmd::Install();
  world = new World;
  world->dir = fs::temp_directory_path() /
               ("tarnway-fuzz-login-" + std::to_string(::getpid()));
  fs::create_directories(world->dir / "players");
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(world->dir, ignored);
  });
  config::Server.DataDir = world->dir.string();
  // The hash's cost is not what is fuzzed: the least libsodium takes keeps
  // the runs fast (the settings would refuse it in a configuration file).
  config::Login.HashMemory = 1;
  config::Login.HashPasses = 1;
  world->start = attr::NewThingWith(
      attr::NewName("the hall"), attr::NewDescription("A plain room."),
      attr::NewInventory(), attr::NewExits(), attr::NewStart());

  auto out = std::make_shared<Output>();
  auto fe = connect(out);
  for (std::string_view line :
       {std::string_view(), kAccount, kPassword, kPassword,
        std::string_view("Fuzz"), std::string_view("f")}) {
    fe->Parse(line);
  }
  fe->Close();
  fe.reset();
  for (const auto& entry : fs::directory_iterator(world->dir / "players")) {
    if (entry.path().extension() == ".wrj") world->file = entry.path();
  }
  fuzz::Check(!world->file.empty(), "the account was not created");
  world->pristine = readFile(world->file);
  fuzz::Check(logsIn(), "the new account does not log in");
  world->things = attr::ThingCount();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string file = world->pristine;
  const int damage = in.ConsumeIntegralInRange(0, 2);
  if (damage == 1) {
    // Some bytes of the file replaced, as a bad disk or a careless edit.
    const size_t at = in.ConsumeIntegralInRange<size_t>(0, file.size());
    const size_t cut = in.ConsumeIntegralInRange<size_t>(0, file.size() - at);
    file.replace(at, cut, in.ConsumeRandomLengthString(64));
  } else if (damage == 2) {
    file = in.ConsumeRandomLengthString(2048);
  }
  writeFile(world->file, file);

  {
    auto out = std::make_shared<Output>();
    auto fe = connect(out);
    for (int n = 0; n < 40 && in.remaining_bytes() > 0 && !fe->Closed(); ++n) {
      switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
          fe->Parse(in.ConsumeRandomLengthString(100));
          break;
        case 1:
          fe->Parse(kAccount);
          break;
        case 2:
          fe->Parse(kPassword);
          break;
        default:
          fe->Parse(in.PickValueInArray(kCommands));
      }
    }
    fe->Close();
  }
  fuzz::Check(stats::Players().Len() == 0, "a player was left in the game");
  fuzz::Check(attr::FindInventory(*world->start).Players().empty(),
              "a character was left in the start location");
  fuzz::Check(attr::ThingCount() == world->things,
              "Things outlived the connection");
  // The intact file, or one the server saved over whatever was there,
  // must let its player back in.
  const std::string now = readFile(world->file);
  if (damage == 0 || now != file) {
    fuzz::Check(logsIn(), "a saved character does not log in again");
  }
  return 0;
}
