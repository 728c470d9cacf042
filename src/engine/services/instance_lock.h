#pragma once
// One running game per data folder.
#include <filesystem>
#include <string>

namespace tolva {

/// An exclusive lock on `instance.lock` in a data folder, held until destruction. A second holder of the same
/// folder, in another process or through another open of the file, is refused.
class InstanceLock {
 public:
  enum class Result { Acquired, AlreadyRunning, Failed };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  /// Creates the folder when needed and takes the lock without waiting. On Failed, `Error()` says why.
  Result Acquire(const std::filesystem::path& dataDir);
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace tolva
