#pragma once
// Files read or written from start to end, a block at a time, for data too large to hold whole.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native_handle.h"

namespace platform {

class SequentialReader {
 public:
  // Opens the file at `path` for reading; null, with the system's reason in `error`, when it
  // cannot be opened.
  static std::unique_ptr<SequentialReader> open(const std::string& path, std::string* error);

  SequentialReader(const SequentialReader&) = delete;
  SequentialReader& operator=(const SequentialReader&) = delete;
  ~SequentialReader();

  // Fills `buffer` as far as the file goes: `capacity` bytes, fewer only at its end (0 there).
  // Nothing, with the system's reason in `error`, when the read fails.
  std::optional<std::size_t> read(char* buffer, std::size_t capacity, std::string* error);

 private:
  explicit SequentialReader(NativeHandle file) : file_(file) {}
  NativeHandle file_;
};

class SequentialWriter {
 public:
  // Creates the file at `path`, or empties the one there; null, with the system's reason in
  // `error`, when it cannot.
  static std::unique_ptr<SequentialWriter> create(const std::string& path, std::string* error);

  SequentialWriter(const SequentialWriter&) = delete;
  SequentialWriter& operator=(const SequentialWriter&) = delete;
  // Closes the file if close() was not called; a failure then goes unseen.
  ~SequentialWriter();

  // Appends `bytes`; false, with the system's reason in `error`, when they cannot all be written
  // (a full disk).
  bool write(std::string_view bytes, std::string* error);

  // Writes what is held back and closes the file; false, with the reason, when that fails.
  bool close(std::string* error);

 private:
  explicit SequentialWriter(NativeHandle file) : file_(file) {}
  bool flush(std::string* error);

  static constexpr std::size_t kBlock = 64 * 1024;
  NativeHandle file_;
  std::string pending_;
};

}  // namespace platform
