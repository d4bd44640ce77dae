/*
 * Runs makePrivateFolder on real entries in a temporary folder and checks the reason it gives, or
 * that it gives none. Refused cases go through privateFolderProblem as well, so that making and
 * checking must agree. The Windows half looks only at what kind of entry the path is; the other
 * half also covers mode and owner. Cases that need special rights are skipped where those are
 * lacking.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/windows_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
// On Windows the folder's place keeps others out (see private_folder_win32.cpp): what is refused
// is what is not a folder itself.
TEST(PrivateFolder, OnlyAFolderItselfIsPrivate) {
  testing_support::TemporaryFolder folder;
  // Made beforehand, so that CreateDirectoryW fails with ERROR_ALREADY_EXISTS and the attributes
  // decide.
  ASSERT_TRUE(createFolder(folder.file("kept")));
  struct Case {
    std::string path;
    std::string problem;  // a part of the reason; empty when private
  };
  const Case cases[] = {
      {folder.file("新的"), ""},
      {folder.file("kept"), ""},
      {folder.write("plain", ""), "is not a folder"},
      {folder.file("missing/new"), windows::errorText(ERROR_PATH_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<std::string> problem = makePrivateFolder(c.path);
    if (c.problem.empty()) {
      EXPECT_FALSE(problem) << *problem;
      EXPECT_TRUE(isDirectory(c.path));
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      // Holds for "missing/new" too, although there the first reason comes from creating and the
      // second from reading attributes: both report the missing parent.
      EXPECT_EQ(privateFolderProblem(c.path), problem);
    }
  }
}

TEST(PrivateFolder, ALinkToAFolderIsRefused) {
  testing_support::TemporaryFolder folder;
  ASSERT_TRUE(createFolder(folder.file("target")));
  const std::string link = folder.file("link");
  // A link needs the right to make one (Developer Mode or an administrator); Wine makes one that
  // its own calls then do not find.
  if (!CreateSymbolicLinkW(
          windows::wideFromUtf8(link).c_str(), windows::wideFromUtf8(folder.file("target")).c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      !pathExists(link))
    GTEST_SKIP() << "no link to a folder can be made here";
  const std::optional<std::string> problem = makePrivateFolder(link);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("is a link"), std::string::npos) << *problem;
}
#else

// The permission bits of the entry itself, links not followed, or 0 when it cannot be read. A
// missing path thus compares equal before and after a refusal.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(PrivateFolder, OnlyAFolderOfThisUserClosedToOthersIsPrivate) {
  testing_support::TemporaryFolder folder;
  struct Case {
    const char* what;
    // Called inside the loop, so a failed setup step is reported under the case's name. The
    // lambdas hold `folder` by reference, so it must be declared before the table and outlive it.
    std::function<std::string()> place;  // puts something in place and returns its path
    const char* problem;                 // a part of the reason; nullptr when private
  };
  const Case cases[] = {
      {"made now", [&] { return folder.file("new"); }, nullptr},
      {"there already",
       [&] {
         EXPECT_EQ(mkdir(folder.file("kept").c_str(), 0700), 0);
         return folder.file("kept");
       },
       nullptr},
      {"readable by others",
       [&] {
         EXPECT_EQ(mkdir(folder.file("open").c_str(), 0700), 0);
         EXPECT_EQ(chmod(folder.file("open").c_str(), 0755), 0);
         return folder.file("open");
       },
       "mode 0755"},
      {"writable by the group",
       [&] {
         EXPECT_EQ(mkdir(folder.file("group").c_str(), 0700), 0);
         // The mode is set by chmod because mkdir's is cut by the umask: with 022, asking for 0770
         // would give 0750 and another reason.
         EXPECT_EQ(chmod(folder.file("group").c_str(), 0770), 0);
         return folder.file("group");
       },
       "mode 0770"},
      {"a link to a private folder",
       [&] {
         // The target would pass by itself, so the refusal can only come from the link.
         EXPECT_EQ(mkdir(folder.file("target").c_str(), 0700), 0);
         EXPECT_EQ(symlink(folder.file("target").c_str(), folder.file("link").c_str()), 0);
         return folder.file("link");
       },
       "is a link"},
      {"a file", [&] { return folder.write("plain", ""); }, "is not a folder"},
      {"in a missing folder", [&] { return folder.file("missing/new"); }, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.place();
    // Read before the call, or a mode changed by makePrivateFolder would go unseen.
    const mode_t before = modeOf(path);
    const std::optional<std::string> problem = makePrivateFolder(path);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem) << *problem;
      EXPECT_EQ(modeOf(path), 0700u);
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      // Refused, never repaired: what was open may already hold what others put there.
      EXPECT_EQ(modeOf(path), before);
      EXPECT_EQ(privateFolderProblem(path), problem);
    }
  }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  testing_support::TemporaryFolder folder;
  const std::string theirs = folder.file("theirs");
  ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
  // The mode stays 0700, so the owner alone is the reason to refuse; as root, getuid() is 0 and
  // differs from 65534.
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  const std::optional<std::string> problem = makePrivateFolder(theirs);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("belongs to user 65534"), std::string::npos) << *problem;
}

#endif

}  // namespace
}  // namespace platform
