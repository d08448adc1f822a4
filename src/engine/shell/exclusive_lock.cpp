/*
 * Takes a non-blocking exclusive operating-system lock on a lock file inside the data folder,
 * using LockFileEx on Windows and flock elsewhere. The lock is held for as long as the returned
 * object lives, and the destructor releases it.
 */
#include "shell/exclusive_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace y5::shell {

std::unique_ptr<ExclusiveLock> ExclusiveLock::tryAcquire(const std::filesystem::path& dataFolder) {
  const auto file = dataFolder / kFileName;
#ifdef _WIN32
  HANDLE h = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  OVERLAPPED ov{};
  // Locks a single byte without waiting, so a lock held elsewhere makes this fail at once instead
  // of blocking.
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) {
    CloseHandle(h);
    return nullptr;
  }
  return std::unique_ptr<ExclusiveLock>(new ExclusiveLock(reinterpret_cast<std::intptr_t>(h)));
#else
  // O_CREAT makes the lock file on first use. O_CLOEXEC keeps child processes from inheriting the
  // descriptor.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ExclusiveLock>(new ExclusiveLock(fd));
#endif
}

ExclusiveLock::~ExclusiveLock() {
#ifdef _WIN32
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED ov{};
  // Unlocks the same one-byte range that tryAcquire locked, before closing the handle.
  UnlockFileEx(h, 0, 1, 0, &ov);
  CloseHandle(h);
#else
  ::flock(static_cast<int>(handle_), LOCK_UN);
  ::close(static_cast<int>(handle_));
#endif
}

}  // namespace y5::shell
