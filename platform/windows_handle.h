#pragma once
// A handle owned by one object, closed when it goes. Only the Windows halves of this folder
// include it.

#ifdef _WIN32

#include <windows.h>

#include <utility>

namespace platform::windows {

// The calls give either null or INVALID_HANDLE_VALUE for "none"; both are held as none.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = nullptr)
      : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~OwnedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr; }
  // Hands the handle on; this object then owns none.
  HANDLE release() { return std::exchange(handle_, nullptr); }
  // Closes now, so that a failed close (a write the system could not finish) can be seen.
  bool close() { return CloseHandle(release()) != 0; }

 private:
  HANDLE handle_;
};

}  // namespace platform::windows

#endif
