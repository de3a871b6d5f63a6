// The data directory's lock: a running server holds DataDir/tarnway.lock
// (its process ID inside, an exclusive flock on it) from start-up to exit,
// so the offline account tools, and a second server, can tell that the
// player files are in use. A server that died without removing the file
// holds no lock on it any more, so a stale file never keeps anyone out.
// Start-up thread (Acquire), any thread at exit (Release).
#ifndef TARNWAY_SERVER_DATA_LOCK_H_
#define TARNWAY_SERVER_DATA_LOCK_H_

#include <filesystem>
#include <string>

namespace tarnway::server {

// DataDir/tarnway.lock.
std::filesystem::path DataLockPath();

// Creates and locks the file for this process; false, with the reason in
// *error, when another process holds it or it cannot be made.
bool AcquireDataLock(std::string* error);

// A reboot keeps the lock's descriptor open across exec, so no other
// process can take the directory in between: the descriptor held (-1:
// none), and, in the new process, taking it back. Adopt checks that `fd` is
// open on this directory's lock file and holds its lock; otherwise it
// leaves `fd` alone, returns false with the reason, and the caller acquires
// the lock afresh.
int DataLockFd();
bool AdoptDataLock(int fd, std::string* error);

// Removes the file and lets the lock go, if this process holds it.
// Idempotent; for the last steps before exit.
void ReleaseDataLock();

// Whether some process holds the lock of the directory's file now (false
// when there is no file, or nobody holds it).
bool DataLockHeld(const std::filesystem::path& lock_file);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_DATA_LOCK_H_
