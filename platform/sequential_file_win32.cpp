#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/sequential_file.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

// The largest piece one ReadFile or WriteFile call takes (its count is a DWORD).
constexpr std::size_t kMaxPiece = 1u << 30;

void setError(std::string* error, const std::string& path, DWORD code = GetLastError()) {
  if (error) *error = (path.empty() ? "" : path + ": ") + windows::errorText(code);
}

}  // namespace

std::unique_ptr<SequentialReader> SequentialReader::open(const std::string& path,
                                                         std::string* error) {
  // Others may go on writing, renaming or removing the file, as on Linux.
  HANDLE file = CreateFileW(windows::widePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    setError(error, path);
    return nullptr;
  }
  return std::unique_ptr<SequentialReader>(new SequentialReader(file));
}

SequentialReader::~SequentialReader() {
  CloseHandle(file_);
}

std::optional<std::size_t> SequentialReader::read(char* buffer, std::size_t capacity,
                                                  std::string* error) {
  std::size_t filled = 0;
  while (filled < capacity) {
    DWORD count = 0;
    const DWORD piece = static_cast<DWORD>(std::min(capacity - filled, kMaxPiece));
    if (!ReadFile(file_, buffer + filled, piece, &count, nullptr)) {
      // A pipe whose writer closed it has simply ended.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      setError(error, "");
      return std::nullopt;
    }
    if (count == 0) break;
    filled += count;
  }
  return filled;
}

std::unique_ptr<SequentialWriter> SequentialWriter::create(const std::string& path,
                                                           std::string* error) {
  // Readers may look while it is written; it may be renamed or removed, as on Linux.
  HANDLE file = CreateFileW(windows::widePath(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    setError(error, path);
    return nullptr;
  }
  return std::unique_ptr<SequentialWriter>(new SequentialWriter(file));
}

SequentialWriter::~SequentialWriter() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool SequentialWriter::write(std::string_view bytes, std::string* error) {
  pending_.append(bytes);
  return pending_.size() < kBlock || flush(error);
}

bool SequentialWriter::flush(std::string* error) {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min(rest.size(), kMaxPiece));
    const bool wrote = WriteFile(file_, rest.data(), piece, &written, nullptr) != 0;
    if (!wrote || written == 0) {
      // Nothing written without an error: the disk is full.
      setError(error, "", wrote ? ERROR_DISK_FULL : GetLastError());
      return false;
    }
    rest.remove_prefix(written);
  }
  pending_.clear();
  return true;
}

bool SequentialWriter::close(std::string* error) {
  const bool flushed = flush(error);
  HANDLE file = std::exchange(file_, INVALID_HANDLE_VALUE);
  if (!CloseHandle(file) && flushed) {
    setError(error, "");
    return false;
  }
  return flushed;
}

}  // namespace platform
