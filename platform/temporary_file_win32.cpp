// The scratch files are named "tarnvox-cover-PID-N" in the user's temporary folder. They cannot be
// marked to go when their handle closes (FILE_FLAG_DELETE_ON_CLOSE), since the encoder opens them
// by name afterwards and it does not share deletion; so the owner removes its file, and a file
// left by a process that ended without doing so is removed by the next one that makes a file here.
#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <set>
#include <utility>

#include "platform/temporary_file.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

constexpr std::string_view kPrefix = "tarnvox-cover-";

std::string temporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  return windows::utf8Path(std::wstring_view(folder, length));
}

// Whether a process with that number runs now; a number the system cannot tell about counts as
// running, so that its file stays.
bool processRuns(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// Removes the files of processes that have ended without removing them, once for each folder
// (the user may point TMP elsewhere meanwhile). A file of this process's own number found before
// it made any there is from an earlier process that had the same number.
void removeLeftovers(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  // Held through the sweep, so that no thread makes a file there that the sweep would take.
  std::lock_guard lock(mutex);
  if (!swept.insert(folder).second) return;
  const std::wstring pattern = windows::widePath(folder + std::string(kPrefix) + "*");
  WIN32_FIND_DATAW entry;
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  const DWORD ownId = GetCurrentProcessId();
  do {
    const std::string name = windows::utf8FromWide(entry.cFileName);
    const char* number = name.data() + kPrefix.size();
    DWORD owner = 0;
    const auto [end, error] = std::from_chars(number, name.data() + name.size(), owner);
    if (error != std::errc() || *end != '-') continue;
    if (owner == ownId || !processRuns(owner))
      DeleteFileW(windows::widePath(folder + name).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// Access for this user alone, as a file made with mode 0600: the temporary folder may be one that
// others share, whose inherited rights would let them in.
class OwnerOnlySecurity {
 public:
  OwnerOnlySecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    alignas(TOKEN_USER) char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    wchar_t* user = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user)) {
      // A protected list with one entry: all access for the user.
      const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(user) + L")";
      LocalFree(user);
      PSECURITY_DESCRIPTOR descriptor = nullptr;
      if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                               &descriptor, nullptr))
        attributes_ = {sizeof attributes_, descriptor, FALSE};
    }
    CloseHandle(token);
  }
  ~OwnerOnlySecurity() {
    if (attributes_.lpSecurityDescriptor) LocalFree(attributes_.lpSecurityDescriptor);
  }
  OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
  OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;
  // Nothing when the user could not be told: the folder's own rights stand then.
  SECURITY_ATTRIBUTES* attributes() {
    return attributes_.lpSecurityDescriptor ? &attributes_ : nullptr;
  }

 private:
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace

std::optional<TemporaryFile> TemporaryFile::create(std::string_view suffix, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = temporaryFolder();
  if (folder.empty()) {
    if (error) *error = windows::lastErrorText();
    return std::nullopt;
  }
  removeLeftovers(folder);
  OwnerOnlySecurity security;
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + std::string(kPrefix) + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(counter++) + std::string(suffix);
    HANDLE file = CreateFileW(windows::widePath(path).c_str(), GENERIC_WRITE, 0,
                              security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return TemporaryFile(std::move(path));
    }
    if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100) {
      if (error) *error = windows::lastErrorText();
      return std::nullopt;
    }
  }
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) DeleteFileW(windows::widePath(path_).c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) DeleteFileW(windows::widePath(path_).c_str());
}

bool TemporaryFile::write(std::string_view content, std::string* error) const {
  HANDLE file = CreateFileW(windows::widePath(path_).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  bool written = file != INVALID_HANDLE_VALUE;
  DWORD reason = written ? ERROR_SUCCESS : GetLastError();
  while (written && !content.empty()) {
    DWORD count = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    const bool wrote = WriteFile(file, content.data(), piece, &count, nullptr) != 0;
    if (!wrote || count == 0) {
      // Nothing written without an error: the disk is full.
      reason = wrote ? ERROR_DISK_FULL : GetLastError();
      written = false;
    }
    content.remove_prefix(count);
  }
  if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && written) {
    reason = GetLastError();
    written = false;
  }
  if (!written && error) *error = windows::errorText(reason);
  return written;
}

}  // namespace platform
