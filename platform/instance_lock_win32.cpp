#include "platform/instance_lock.h"

#include <windows.h>

#include <string>

#include "platform/windows_text.h"

namespace platform {
namespace {

// The lock covers one byte far beyond any content, so that the holder's id in the file stays
// readable to a person who looks while the lock is held.
constexpr DWORD kLockedByteHigh = 0x40000000;

}  // namespace

// A byte-range lock rather than a file opened without sharing: a virus scanner or indexer that
// opens the file for a moment would make that look held, and the system drops a byte-range lock
// when its handle closes, which it does when the program ends however it ends.
InstanceLock::Attempt InstanceLock::tryAcquire(const std::string& path) {
  Attempt attempt;
  const HANDLE file = CreateFileW(windows::wideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    attempt.error = path + ": " + windows::lastErrorText();
    return attempt;
  }
  OVERLAPPED at{};
  at.OffsetHigh = kLockedByteHigh;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      attempt.outcome = Outcome::HeldByAnother;
    } else {
      attempt.error = path + ": " + windows::errorText(error);
    }
    return attempt;
  }
  // The holder's id, for a person who looks; the lock itself is what counts.
  const std::string id = std::to_string(GetCurrentProcessId()) + "\r\n";
  DWORD written = 0;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file))
    WriteFile(file, id.data(), static_cast<DWORD>(id.size()), &written, nullptr);
  attempt.outcome = Outcome::Acquired;
  attempt.lock.reset(new InstanceLock(file, path));
  return attempt;
}

InstanceLock::~InstanceLock() {
  CloseHandle(file_);
}

}  // namespace platform
