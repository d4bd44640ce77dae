#pragma once
// A scratch file of this process in the system's temporary folder: never beside a user's files,
// readable by this user alone, and removed when its owner goes, however the work ended.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TemporaryFile {
 public:
  // Makes a new empty file whose name ends with `suffix` (".jpg": some readers go by it). When it
  // cannot be made, nothing, with the system's reason in `error`.
  static std::optional<TemporaryFile> create(std::string_view suffix, std::string* error);

  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::string& path() const { return path_; }
  // Replaces the content; false with the system's reason when it could not all be written.
  bool write(std::string_view content, std::string* error) const;

 private:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  std::string path_;  // empty once moved from
};

}  // namespace platform
