// Autosave: every player in the game is saved once in each period, as SAVE
// would save them but without a word to them, the saves of a round spread
// evenly over the period so the disk never gets them all at once. One thread
// of its own does the work, disk included, holding no location lock while
// the disk works (cmd::SaveQuietly). Thread-safe.
//
//   server::AutoSave autosave(config::Server.AutoSave);
//   autosave.Start();   // nothing for a period of 0
//   ...
//   autosave.Stop();    // before the last saves of shutdown
#ifndef TARNWAY_SERVER_AUTOSAVE_H_
#define TARNWAY_SERVER_AUTOSAVE_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

#include "has/inventory.h"
#include "has/thing_ptr.h"
#include "sync/mutex.h"
#include "sync/thread_annotations.h"

namespace tarnway::server {

class AutoSave {
 public:
  // Who is in the game now; by default the game's player list.
  using ListFn = std::function<has::ThingList()>;
  // Saves one player; by default cmd::SaveQuietly.
  using SaveFn = std::function<bool(const has::ThingPtr&)>;

  explicit AutoSave(std::chrono::nanoseconds period, ListFn list = nullptr,
                    SaveFn save = nullptr);
  // Stops.
  ~AutoSave();
  AutoSave(const AutoSave&) = delete;
  AutoSave& operator=(const AutoSave&) = delete;

  // Starts the thread, and logs the period; a period of 0 or less only logs
  // that autosave is off. Again after Stop (a reboot that did not happen);
  // nothing while running.
  void Start();
  // Ends the thread once the save under way (if any) is written; no save
  // starts after it returns. Idempotent.
  void Stop();

  // Players saved so far.
  size_t Saved() const;

 private:
  void run();
  // Sleeps until `due` or Stop; false on Stop.
  bool sleepUntil(std::chrono::steady_clock::time_point due);

  const std::chrono::nanoseconds period_;
  ListFn list_;
  SaveFn save_;
  std::thread thread_;
  mutable sync::Mutex mu_;
  sync::CondVar wake_;
  bool stopping_ GUARDED_BY(mu_) = false;
  size_t saved_ GUARDED_BY(mu_) = 0;
};

// When save `i` (from 0) of the `n` of a round that began at `start` is
// due: the period split into n equal steps, the first save one step in, the
// last at the round's end. Never overflows, whatever the period and n.
std::chrono::steady_clock::time_point SaveDue(
    std::chrono::steady_clock::time_point start,
    std::chrono::nanoseconds period, size_t i, size_t n);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_AUTOSAVE_H_
