// Lane: which of the blocking pool's queues a job handed off goes to. Disk
// work (saves, reads) is short and a player waits on it; password hashing
// takes tens of milliseconds and megabytes on purpose, and a login storm
// brings hundreds at once. Hashing may hold only some of the pool's threads,
// so a SAVE or QUIT never waits behind a storm of logins. Header only.
#ifndef TARNWAY_HAS_LANE_H_
#define TARNWAY_HAS_LANE_H_

namespace tarnway::has {

enum class Lane {
  kDisk,  // reading and writing player files; the default
  kHash,  // hashing and checking passwords
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_LANE_H_
