#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_content.h"
#include "platform/files.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>

#include "platform/windows_text.h"
#else
#include <sys/stat.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
// GetTempPathW reads TMP first.
constexpr const char* kTemporaryFolderVariable = "TMP";

// Whether the file's access list lets in this user and nobody else but the system itself (which
// reads every file anyway, as root does on Linux).
bool onlyThisUserMayOpen(const std::string& path) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(windows::wideFromUtf8(path).c_str(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                            &descriptor) != ERROR_SUCCESS)
    return false;
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  alignas(TOKEN_USER) char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, user, sizeof user, &size);
  CloseHandle(token);
  alignas(SID) char system[SECURITY_MAX_SID_SIZE];
  size = sizeof system;
  CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &size);
  bool userIn = false;
  bool othersIn = list == nullptr;  // no list at all lets everyone in
  for (DWORD index = 0; list && index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(list, index, &entry)) return false;
    if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
    if (EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user)->User.Sid)) {
      userIn = true;
    } else if (!EqualSid(sid, system)) {
      othersIn = true;
    }
  }
  LocalFree(descriptor);
  return userIn && !othersIn;
}
#else
constexpr const char* kTemporaryFolderVariable = "TMPDIR";
#endif

TEST(TemporaryFile, PrivateInTheTemporaryFolderAndGoneWithItsLastOwner) {
  testing_support::TemporaryFolder folder;
  testing_support::ScopedEnvironmentVariable temporaryFolder(kTemporaryFolderVariable,
                                                             folder.path());
  std::string error;
  std::optional<TemporaryFile> file = TemporaryFile::create(".txt", &error);
  ASSERT_TRUE(file) << error;
  const std::string path = file->path();
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(path).parent_path(),
                                          std::filesystem::u8path(folder.path())));
  EXPECT_TRUE(path.ends_with(".txt"));
#ifdef _WIN32
  EXPECT_TRUE(onlyThisUserMayOpen(path));
#else
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
#endif

  ASSERT_TRUE(file->write("first, and longer", &error)) << error;
  ASSERT_TRUE(file->write("second", &error)) << error;
  EXPECT_EQ(readFileContent(path), "second");

  // A second file never takes the first one's name; a move hands the file on.
  std::optional<TemporaryFile> other = TemporaryFile::create(".txt", &error);
  ASSERT_TRUE(other);
  EXPECT_NE(other->path(), path);
  const std::string otherPath = other->path();
  other = std::move(file);
  EXPECT_FALSE(pathExists(otherPath));
  EXPECT_EQ(other->path(), path);
  other.reset();
  EXPECT_FALSE(pathExists(path));
}

TEST(TemporaryFile, AFolderThatCannotTakeItGivesTheReason) {
#ifdef _WIN32
  const char* missing = "C:\\nonexistent-folder";
  const std::string reason = windows::errorText(ERROR_PATH_NOT_FOUND);
#else
  const char* missing = "/nonexistent-folder";
  const std::string reason = "No such file or directory";
#endif
  testing_support::ScopedEnvironmentVariable temporaryFolder(kTemporaryFolderVariable, missing);
  std::string error;
  EXPECT_FALSE(TemporaryFile::create(".txt", &error));
  EXPECT_EQ(error, reason);
}

#ifdef _WIN32
// The files of a process that ended without removing them go when the next process makes one
// there; those of running processes, and other files, stay.
TEST(TemporaryFile, AFileLeftByAnEndedProcessIsRemovedByTheNextOne) {
  testing_support::TemporaryFolder folder;
  testing_support::ScopedEnvironmentVariable temporaryFolder(kTemporaryFolderVariable,
                                                             folder.path());
  // A process that has ended, whose number nobody has taken again yet.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION ended{};
  wchar_t commandLine[] = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &ended));
  WaitForSingleObject(ended.hProcess, INFINITE);
  CloseHandle(ended.hThread);
  CloseHandle(ended.hProcess);
  const std::string endedId = std::to_string(ended.dwProcessId);
  const std::string leftover = folder.write("tarnvox-cover-" + endedId + "-0.txt", "old");
  const std::string running = folder.write(
      "tarnvox-cover-" + std::to_string(GetCurrentProcessId()) + "-999999.jpg", "ours");
  const std::string unrelated = folder.write("tarnvox-cover-notanumber.txt", "");
  const std::string other = folder.write("someone-else-" + endedId + ".txt", "");

  std::string error;
  std::optional<TemporaryFile> file = TemporaryFile::create(".txt", &error);
  ASSERT_TRUE(file) << error;
  EXPECT_FALSE(pathExists(leftover));
  EXPECT_TRUE(pathExists(unrelated));
  EXPECT_TRUE(pathExists(other));
  // This process's own number before it made a file here: an earlier process's.
  EXPECT_FALSE(pathExists(running));
  // Once swept, a folder is not swept again: this process's files there are its own.
  const std::string ours = folder.write(
      "tarnvox-cover-" + std::to_string(GetCurrentProcessId()) + "-888888.jpg", "ours");
  std::optional<TemporaryFile> second = TemporaryFile::create(".txt", &error);
  EXPECT_TRUE(pathExists(ours));
}
#endif

}  // namespace
}  // namespace platform
