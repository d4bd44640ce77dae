// The freedesktop.org Trash (version 1.0), as the desktop's file managers read and restore it: a
// Trash folder holds the file itself in files/ and, under the same name, info/NAME.trashinfo with
// its old path and the time it was trashed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/trash.h"
#include "platform/user_folders.h"
#include "platform/utf8.h"

namespace platform {
namespace {

constexpr std::string_view kInfoExtension = ".trashinfo";
// The longest file name most file systems take.
constexpr std::size_t kMaxNameBytes = 255;
// Names tried before giving up, should other programs keep taking them.
constexpr int kMaxNameAttempts = 10000;

std::string systemReason() {
  return std::strerror(errno);
}

// A Trash folder, and what its info files name the trashed files' places from.
struct TrashFolder {
  std::string path;
  // The home Trash writes absolute paths; a Trash at the top of another file system writes them
  // from that top, so they stay right wherever the file system is mounted next time.
  std::string relativeTo;
};

// A folder for this user alone at `path`, made when missing; the reason when none stands there.
std::optional<std::string> ensurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return std::nullopt;
  if (errno != EEXIST) return "cannot make the folder " + path + ": " + systemReason();
  struct stat status;
  // A link is refused: another user could point it anywhere.
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return path + " is not a folder";
  return std::nullopt;
}

std::optional<std::string> ensureTrashFolders(const std::string& trash) {
  for (const std::string& folder : {trash, trash + "/files", trash + "/info"}) {
    if (std::optional<std::string> problem = ensurePrivateFolder(folder)) return problem;
  }
  return std::nullopt;
}

std::string parentOf(const std::string& path) {
  return withoutTrailingSeparators(folderOf(withoutTrailingSeparators(path)));
}

// The device of `path`, or of the nearest folder above it that exists: where a folder made there
// would lie.
std::optional<dev_t> deviceWhereMade(std::string path) {
  for (;;) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return status.st_dev;
    const std::string parent = parentOf(path);
    if (parent.empty() || parent == path) return std::nullopt;
    path = parent;
  }
}

std::optional<std::string> homeTrashPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and ignored, as the desktop's folder rules have it.
  if (dataHome && isAbsolutePath(dataHome)) return joinPath(dataHome, "Trash");
  const std::string home = homeFolder();
  if (home.empty()) return std::nullopt;
  return joinPath(home, ".local/share/Trash");
}

// The highest folder above `folder` (which exists) on the same file system.
std::string topFolderOf(const std::string& folder, dev_t device) {
  std::string top = folder;
  for (;;) {
    const std::string parent = parentOf(top);
    struct stat status;
    if (parent.empty() || parent == top || stat(parent.c_str(), &status) != 0 ||
        status.st_dev != device)
      return top;
    top = parent;
  }
}

// The Trash at the top of a file system other than the home Trash's: the administrator's shared
// $top/.Trash (sticky, no link) with a folder per user, else the user's own $top/.Trash-$uid.
std::optional<TrashFolder> topTrash(const std::string& top, std::string* problem) {
  const std::string uid = std::to_string(getuid());
  const std::string shared = joinPath(top, ".Trash");
  struct stat status;
  if (lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
      (status.st_mode & S_ISVTX) != 0) {
    const std::string own = joinPath(shared, uid);
    if (!ensureTrashFolders(own)) return TrashFolder{own, top};
  }
  const std::string own = joinPath(top, ".Trash-" + uid);
  if (std::optional<std::string> made = ensurePrivateFolder(own)) {
    *problem = *made;
    return std::nullopt;
  }
  if (lstat(own.c_str(), &status) != 0 || status.st_uid != getuid()) {
    *problem = own + " belongs to another user";
    return std::nullopt;
  }
  if (std::optional<std::string> made = ensureTrashFolders(own)) {
    *problem = *made;
    return std::nullopt;
  }
  return TrashFolder{own, top};
}

// `path` as the info file's Path= holds it: every byte but letters, digits, "/" and the marks
// RFC 2396 leaves unescaped as %XX.
std::string percentEncoded(std::string_view path) {
  constexpr std::string_view kKept = "-_.!~*'()/";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || kKept.find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

// The local time as DeletionDate= holds it.
std::string deletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The name the file takes in the Trash at the `attempt`-th try: its own, then numbered before its
// extension ("a.2.wav"), cut so that the info file's name still fits.
std::string trashName(const std::string& name, int attempt) {
  const std::string number = attempt == 1 ? std::string() : "." + std::to_string(attempt);
  std::string extension = extensionOf(name);
  const std::size_t room = kMaxNameBytes - kInfoExtension.size();
  if (extension.size() + number.size() >= room / 2) extension.clear();
  const std::string stem = name.substr(0, name.size() - extension.size());
  return utf8Prefix(stem, room - extension.size() - number.size()) + number + extension;
}

// Writes the whole of `content` to a new file made at `path`; false when the name is taken, the
// reason in `problem` when anything else went wrong.
bool writeNewFile(const std::string& path, const std::string& content, std::string* problem) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    if (errno != EEXIST) *problem = "cannot write " + path + ": " + systemReason();
    return false;
  }
  std::string_view left = content;
  while (!left.empty()) {
    const ssize_t written = write(descriptor, left.data(), left.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *problem = "cannot write " + path + ": " + systemReason();
      close(descriptor);
      unlink(path.c_str());
      return false;
    }
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  if (close(descriptor) != 0) {
    *problem = "cannot write " + path + ": " + systemReason();
    unlink(path.c_str());
    return false;
  }
  return true;
}

// Moves `path` (folder and name as found) into `trash`: the info file first, taken exclusively so
// that two programs never trash under one name, then the file itself; on failure the info file
// goes again.
std::optional<std::string> moveInto(const TrashFolder& trash, const std::string& path) {
  const std::string name = fileNameOf(path);
  const std::string recorded =
      trash.relativeTo.empty() ? path : pathBelow(trash.relativeTo, path).value_or(path);
  const std::string info =
      "[Trash Info]\nPath=" + percentEncoded(recorded) + "\nDeletionDate=" + deletionDate() + "\n";
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    const std::string trashed = trashName(name, attempt);
    const std::string infoPath = trash.path + "/info/" + trashed + std::string(kInfoExtension);
    std::string problem;
    if (!writeNewFile(infoPath, info, &problem)) {
      if (!problem.empty()) return problem;
      continue;
    }
    std::string reason;
    switch (renameWithoutReplacing(path, trash.path + "/files/" + trashed, &reason)) {
      case NoReplaceRename::Renamed:
        return std::nullopt;
      case NoReplaceRename::NameTaken:
        // A file left in files/ without its info: its name stays taken.
        unlink(infoPath.c_str());
        continue;
      case NoReplaceRename::Failed:
        unlink(infoPath.c_str());
        return "cannot move it to " + trash.path + ": " + reason;
    }
  }
  return "every name in " + trash.path + " is taken";
}

}  // namespace

std::optional<std::string> moveToTrash(const std::string& path) {
  const std::string absolute = withoutTrailingSeparators(absolutePath(path));
  const std::string name = fileNameOf(absolute);
  if (name.empty() || name == "." || name == "..") return path + " names no file";
  // The folder without links or "..", so that the Trash records a place the file can go back
  // to; the file itself, a link included, keeps its name.
  std::unique_ptr<char, decltype(&std::free)> folder(realpath(folderOf(absolute).c_str(), nullptr),
                                                     &std::free);
  if (!folder) return "cannot find " + path + ": " + systemReason();
  const std::string found = joinPath(folder.get(), name);
  struct stat file;
  if (lstat(found.c_str(), &file) != 0) return "cannot find " + path + ": " + systemReason();

  const std::optional<std::string> home = homeTrashPath();
  if (!home) return "no home folder to keep a Trash in";
  if (deviceWhereMade(*home) == file.st_dev) {
    // Its folder may be new: the folders above it are made as any program makes them.
    createFolders(parentOf(*home));
    if (std::optional<std::string> problem = ensureTrashFolders(*home)) return problem;
    return moveInto({*home, ""}, found);
  }
  // Moving to another file system would mean copying and deleting: the file's own one holds it.
  std::string problem;
  const std::optional<TrashFolder> trash =
      topTrash(topFolderOf(folder.get(), file.st_dev), &problem);
  if (!trash) return "no Trash on its file system: " + problem;
  return moveInto(*trash, found);
}

}  // namespace platform
