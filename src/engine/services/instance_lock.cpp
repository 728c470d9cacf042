/*
 * Takes an exclusive flock without waiting and keeps the descriptor open while the lock is held;
 * an `fd_` of -1 means not held.
 */
#include "engine/services/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/services/files.h"

namespace tolva {

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& dataDir) {
  // Without this, a second Acquire on the same object would be refused by its own earlier lock,
  // since it opens the file anew.
  Release();
  try {
    files::CreateDirs(dataDir);
  } catch (const FileError& e) {
    error_ = e.what();
    return Result::Failed;
  }
  auto path = dataDir / "instance.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = "cannot open " + path.string() + ": " + std::strerror(errno);
    return Result::Failed;
  }
  // The lock belongs to this open file description, so it ends with the process however the process ends.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno.
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::AlreadyRunning;
    error_ = "cannot lock " + path.string() + ": " + std::strerror(err);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tolva
