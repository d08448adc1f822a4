#pragma once

#include <filesystem>
#include <memory>

namespace y5::shell {

// An operating-system lock on a lock file in the data folder, held while a settings screen is
// open: a second program (on this or another computer sharing the folder) that wants the same
// lock is refused at once instead of both editing the year's settings.
class ExclusiveLock {
 public:
  // Tries to take the lock; nullptr when another program holds it or the file cannot be made.
  static std::unique_ptr<ExclusiveLock> tryAcquire(const std::filesystem::path& dataFolder);
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  static constexpr const char* kFileName = "y5.lock";

 private:
  explicit ExclusiveLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

}  // namespace y5::shell
