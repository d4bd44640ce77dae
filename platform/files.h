#pragma once
// Files and folders.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_handle.h"

namespace platform {

// True when anything (file, folder, even a dangling link) stands at `path`.
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
// Size in bytes of the file at `path`, or nothing when it cannot be read.
std::optional<std::uint64_t> fileSize(const std::string& path);
// Removes the file at `path`; true when it is gone.
bool removeFile(const std::string& path);
// Creates one folder level; true when it was created.
bool createFolder(const std::string& path);
// Creates the folder at `path` with every missing level above it; true when a folder stands there
// afterwards, also when it stood there before. False for an empty path.
bool createFolders(const std::string& path);
// The running executable's full path, or empty when the system cannot tell.
std::string executablePath();
// The folder of the running executable, ending with a separator (empty when unknown).
std::string executableFolder();
// True when an executable regular file stands at `path`.
bool isExecutableFile(const std::string& path);

// Full paths of the regular files directly inside `folder`, in no particular order.
std::vector<std::string> filesInFolder(const std::string& folder);

// True when something other than a regular file stands at `path` (a FIFO, a device, a socket, a
// folder), which a reader may wait on for good; false for a regular file or nothing at all.
bool isSpecialFile(const std::string& path);

// Which file a path names, so that a program removes or replaces only a file it made itself.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file at `path` itself (a link is not followed).
std::optional<FileIdentity> identityOf(const std::string& path);
// The identity of the file that `path` names once every link on the way is followed.
std::optional<FileIdentity> followedIdentityOf(const std::string& path);

// A file this program made, held open: while it is held, its identity cannot pass to another
// file (a removed file's inode number is handed on only once nobody holds it).
class HeldFile {
 public:
  HeldFile(NativeHandle handle, FileIdentity identity) : handle_(handle), identity_(identity) {}
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&&) = delete;
  HeldFile(const HeldFile&) = delete;
  ~HeldFile();
  const FileIdentity& identity() const { return identity_; }

 private:
  NativeHandle handle_;
  FileIdentity identity_;
};

// A new empty file made at `path` only when nothing stands there, in one step that no other
// program can come between: either this call made it (and it is this program's), or the name was
// taken, or the system refused (with its reason). With `locked`, the file is also held locked
// for as long as it is held, so that another program can tell it is in use (see
// removeFileUnlessInUse); a file system without locks gives an unlocked file.
struct ExclusiveFile {
  enum class Outcome { Created, NameTaken, Failed };
  Outcome outcome = Outcome::Failed;
  std::optional<HeldFile> file;  // when created
  std::string error;             // when failed
};
ExclusiveFile createFileExclusively(const std::string& path, bool locked = false);

// Removes the regular file at `path` when no program holds it locked (as createFileExclusively
// locks); true when this call removed it. A file whose lock cannot be tested stays.
bool removeFileUnlessInUse(const std::string& path);

// Removes the file at `path` only when it is still the file `identity` names; true when that file
// is gone (or was never there).
bool removeFileIfIdentical(const std::string& path, const FileIdentity& identity);

// Renames `from` to `to`, replacing the file at `to` in one step; false with the reason otherwise.
bool renameFile(const std::string& from, const std::string& to, std::string* error);

// Renames `from` to `to` only when nothing stands at `to`, in one step where the file system
// allows it.
enum class NoReplaceRename { Renamed, NameTaken, Failed };
NoReplaceRename renameWithoutReplacing(const std::string& from, const std::string& to,
                                       std::string* error);

}  // namespace platform
