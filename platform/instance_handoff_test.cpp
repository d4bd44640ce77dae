#include "platform/instance_handoff.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>

#include "platform/private_folder.h"
#include "test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Every test's channels lie in a runtime folder of its own (mkdtemp makes it private), keyed by
// lock files of its own.
class InstanceHandoffTest : public ::testing::Test {
 protected:
  std::unique_ptr<InstanceLock> lock(const std::string& name) {
    InstanceLock::Attempt attempt = InstanceLock::tryAcquire(locks.file(name));
    EXPECT_EQ(attempt.outcome, InstanceLock::Outcome::Acquired) << attempt.error;
    return std::move(attempt.lock);
  }
  std::string channelOf(const std::string& key) {
    std::string error;
    std::optional<std::string> channel = handoffChannel(key, &error);
    EXPECT_TRUE(channel) << error;
    return channel.value_or("");
  }

  testing_support::TemporaryFolder runtime;
  testing_support::ScopedEnvironmentVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path()};
  testing_support::TemporaryFolder locks;
};

// A receiver that takes every request at once and keeps what it took.
class TakenPaths {
 public:
  HandoffListener::Receiver receiver() {
    return [this](HandoffRequest request) {
      // Held from before the answer, which lets the sender go on, so that taken() sees the paths.
      std::lock_guard lock(mutex_);
      if (std::optional<std::vector<std::string>> paths = request.take()) taken_.push_back(*paths);
    };
  }
  std::vector<std::vector<std::string>> taken() {
    std::lock_guard lock(mutex_);
    return taken_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::string>> taken_;
};

#ifndef _WIN32
// A connected socket to `path`, with no wait anywhere: -1 when nothing listens there.
int connectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}
#endif

TEST_F(InstanceHandoffTest, PathsArriveAsTheSameBytesInOrderWithoutEmptyNames) {
  auto held = lock("bytes.lock");
  TakenPaths paths;
  std::string error;
  auto listener = HandoffListener::listen(*held, paths.receiver(), &error);
  ASSERT_TRUE(listener) << error;

  // Not UTF-8, a line break, blanks, a long path; empty names are no files and are left out.
  const std::vector<std::string> odd = {"/music/caf\xe9 latin1.mp3", "/a\nb/two lines.wav",
                                        " /lead blank", std::string(5000, 'x'),
                                        "C:\\音乐\\🎵 歌.flac"};
  std::vector<std::string> withEmpty = odd;
  withEmpty.insert(withEmpty.begin() + 1, "");
  withEmpty.push_back("");
  EXPECT_EQ(handOver(held->path(), withEmpty, 10s), HandoffOutcome::Taken);
  // None at all: a start with no arguments, which brings the window to the front.
  EXPECT_EQ(handOver(held->path(), {}, 10s), HandoffOutcome::Taken);
  EXPECT_EQ(paths.taken(), (std::vector<std::vector<std::string>>{odd, {}}));
}

TEST_F(InstanceHandoffTest, NoListenerIsToldAtOnceAndKeysStayApart) {
  auto held = lock("apart.lock");
  auto other = lock("other.lock");
  TakenPaths paths;
  std::string error;
  auto listener = HandoffListener::listen(*held, paths.receiver(), &error);
  ASSERT_TRUE(listener) << error;
  EXPECT_NE(channelOf(held->path()), channelOf(other->path()));
  EXPECT_EQ(handOver(other->path(), {"/x"}, 10s), HandoffOutcome::NoListener);
  EXPECT_TRUE(paths.taken().empty());

  // A listener that has ended takes its channel with it.
  listener.reset();
  EXPECT_EQ(handOver(held->path(), {"/x"}, 10s), HandoffOutcome::NoListener);
#ifndef _WIN32  // a pipe has no file to leave behind
  struct stat status {};
  EXPECT_NE(lstat(channelOf(held->path()).c_str(), &status), 0);
#endif
}

#ifndef _WIN32  // a named pipe goes with the process that made it: nothing is left behind
TEST_F(InstanceHandoffTest, AChannelLeftByAKilledRunNeitherAnswersNorBlocksTheNextHolder) {
  auto held = lock("stale.lock");
  // What a run killed outright leaves: the socket file, with nobody listening on it.
  const std::string channel = channelOf(held->path());
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, channel.data(), channel.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  EXPECT_EQ(handOver(held->path(), {"/x"}, 10s), HandoffOutcome::NoListener);

  TakenPaths paths;
  std::string error;
  auto listener = HandoffListener::listen(*held, paths.receiver(), &error);
  ASSERT_TRUE(listener) << error;
  EXPECT_EQ(handOver(held->path(), {"/x"}, 10s), HandoffOutcome::Taken);
  EXPECT_EQ(paths.taken(), (std::vector<std::vector<std::string>>{{"/x"}}));
}
#endif

TEST_F(InstanceHandoffTest, AnInstanceThatCannotAnswerIsReportedAsSuch) {
  auto held = lock("refuses.lock");
  std::string error;
  auto listener = HandoffListener::listen(
      *held, [](HandoffRequest request) { request.refuse(); }, &error);
  ASSERT_TRUE(listener) << error;
  EXPECT_EQ(handOver(held->path(), {"/x"}, 10s), HandoffOutcome::NoAnswer);
}

// The instance hangs past the sender's bound (a window stopped, say), and its user starts again.
TEST_F(InstanceHandoffTest, PathsOfASenderThatGaveUpAreNeverTaken) {
  auto held = lock("hung.lock");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> answered{0};
  TakenPaths taken;
  HandoffListener::Receiver takeNow = taken.receiver();
  std::string error;
  auto listener = HandoffListener::listen(
      *held,
      [&, released](HandoffRequest request) {
        if (answered == 0) released.wait();
        takeNow(request);
        ++answered;
      },
      &error);
  ASSERT_TRUE(listener) << error;

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(handOver(held->path(), {"/first"}, 300ms), HandoffOutcome::NoAnswer);
  // Far below the minutes of a hang, far above the bound; not a timing measurement.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  release.set_value();
  EXPECT_TRUE(testing_support::waitFor([&] { return answered == 1; }));

  EXPECT_EQ(handOver(held->path(), {"/again"}, 10s), HandoffOutcome::Taken);
  EXPECT_EQ(taken.taken(), (std::vector<std::vector<std::string>>{{"/again"}}));
}

#ifndef _WIN32  // a pipe cannot be half closed: the Windows counterpart is below
// The moment a sender gives up it stops reading, before it hangs up: an answer from then on fails.
TEST_F(InstanceHandoffTest, ASenderThatGaveUpButIsStillConnectedIsNotAnswered) {
  auto held = lock("late.lock");
  std::promise<HandoffRequest> passed;
  std::string error;
  auto listener = HandoffListener::listen(
      *held, [&](HandoffRequest request) { passed.set_value(request); }, &error);
  ASSERT_TRUE(listener) << error;
  int sender = connectTo(channelOf(held->path()));
  ASSERT_GE(sender, 0);
  ASSERT_EQ(send(sender, "/x", 3, MSG_NOSIGNAL), 3);
  ASSERT_EQ(shutdown(sender, SHUT_WR), 0);
  HandoffRequest request = passed.get_future().get();
  ASSERT_EQ(shutdown(sender, SHUT_RD), 0);
  EXPECT_EQ(request.take(), std::nullopt);
  close(sender);
}
#endif

TEST_F(InstanceHandoffTest, AHandOverHasAMostOfNamesAndBytes) {
  auto held = lock("limits.lock");
  TakenPaths paths;
  std::string error;
  auto listener = HandoffListener::listen(*held, paths.receiver(), &error);
  ASSERT_TRUE(listener) << error;

  const std::vector<std::string> mostNames(kMostHandoffNames, "/n");
  // Sixteen names of a mebibyte each, their separators included.
  const std::vector<std::string> mostBytes(16, std::string(kMostHandoffBytes / 16 - 1, 'b'));
  std::vector<std::string> oneNameMore = mostNames;
  oneNameMore.push_back("/n");
  std::vector<std::string> oneByteMore = mostBytes;
  oneByteMore.back() += 'b';
  EXPECT_EQ(handOver(held->path(), mostNames, 30s), HandoffOutcome::Taken);
  EXPECT_EQ(handOver(held->path(), mostBytes, 30s), HandoffOutcome::Taken);
  EXPECT_EQ(handOver(held->path(), oneNameMore, 30s), HandoffOutcome::TooManyOrLarge);
  EXPECT_EQ(handOver(held->path(), oneByteMore, 30s), HandoffOutcome::TooManyOrLarge);
  EXPECT_EQ(paths.taken().size(), 2u);

#ifndef _WIN32  // raw sockets: the Windows counterpart sends through the pipe below
  // A sender that does not keep to them (empty names by the million, or one endless name) is
  // refused after the most the listener holds.
  const std::string manyEmptyNames(kMostHandoffNames + 1, '\0');
  const std::string endlessName(kMostHandoffBytes + 1, 'e');
  for (const std::string* message : {&manyEmptyNames, &endlessName}) {
    int sender = connectTo(channelOf(held->path()));
    ASSERT_GE(sender, 0);
    size_t sent = 0;
    while (sent < message->size()) {
      ssize_t written = send(sender, message->data() + sent, message->size() - sent, MSG_NOSIGNAL);
      if (written <= 0) break;  // the listener stopped reading
      sent += static_cast<size_t>(written);
    }
    shutdown(sender, SHUT_WR);
    char answer = 0;
    EXPECT_EQ(recv(sender, &answer, 1, 0), 1);
    EXPECT_EQ(answer, 'l');
    close(sender);
  }
  EXPECT_EQ(paths.taken().size(), 2u);
#endif
}

#ifndef _WIN32  // fork() and setuid(): Wine runs every process as one user
TEST_F(InstanceHandoffTest, NothingIsSentToAListenerOfAnotherUser) {
  if (getuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  auto held = lock("impostor.lock");
  const std::string channel = channelOf(held->path());
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t impostor = fork();
  if (impostor == 0) {
    // Bound where the sender looks (as root: the folder is private), then listening as nobody.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, channel.data(), channel.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0 || listen(fd, 1) != 0) {
      _exit(2);
    }
    (void)!write(report[1], "r", 1);
    int connection = accept(fd, nullptr, nullptr);
    char block[256];
    ssize_t got = 0;
    long heard = 0;
    while ((got = read(connection, block, sizeof block)) > 0) heard += got;
    (void)!write(report[1], &heard, sizeof heard);
    _exit(0);
  }
  close(report[1]);
  char ready = 0;
  if (read(report[0], &ready, 1) == 1) {
    EXPECT_EQ(handOver(held->path(), {"/secret/path.wav"}, 10s), HandoffOutcome::AnotherUser);
    long heard = -1;
    EXPECT_EQ(read(report[0], &heard, sizeof heard), static_cast<ssize_t>(sizeof heard));
    EXPECT_EQ(heard, 0) << "bytes the other user's listener heard";
  } else {
    ADD_FAILURE() << "the other user's listener did not start";
  }
  close(report[0]);
  int status = 0;
  waitpid(impostor, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

#ifndef _WIN32  // runtime folders and socket files: on Windows the channel is a named pipe
TEST(InstanceHandoff, LiesInARuntimeFolderOnlyWhenItIsTheUsersAlone) {
  const std::string fallback = "/tmp/tarnvox-" + std::to_string(getuid());
  testing_support::TemporaryFolder privateRuntime;
  testing_support::TemporaryFolder openRuntime;
  ASSERT_EQ(chmod(openRuntime.path().c_str(), 0755), 0);
  // So deep that no socket's path could name a file in it.
  const std::string deepRuntime = privateRuntime.file(std::string(120, 'd'));
  ASSERT_EQ(mkdir(deepRuntime.c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::optional<std::string> runtime;
    std::string folder;
  };
  const Case cases[] = {
      {"private", privateRuntime.path(), privateRuntime.path() + "/"},
      {"with a trailing separator", privateRuntime.path() + "/", privateRuntime.path() + "/"},
      {"unset", std::nullopt, fallback + "/"},
      {"empty", "", fallback + "/"},
      {"relative", "run/user", fallback + "/"},
      {"open to others", openRuntime.path(), fallback + "/"},
      {"missing", privateRuntime.file("missing"), fallback + "/"},
      {"too deep", deepRuntime, fallback + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", c.runtime);
    std::string error;
    std::optional<std::string> channel = handoffChannel("/home/someone/.lock", &error);
    ASSERT_TRUE(channel) << error;
    EXPECT_EQ(channel->substr(0, c.folder.size()), c.folder);
    EXPECT_EQ(channel->find('/', c.folder.size()), std::string::npos) << *channel;
  }
  EXPECT_FALSE(privateFolderProblem(fallback));
}
#endif

#ifdef _WIN32
// A sender that speaks the pipe's protocol by hand: the message's length (8 bytes, little-endian),
// its bytes, then the answer.
class PipeSender {
 public:
  explicit PipeSender(const std::string& channel) {
    const std::wstring name = windows::wideFromUtf8(channel);
    for (int tries = 0; tries < 100 && pipe_ == INVALID_HANDLE_VALUE; ++tries) {
      pipe_ = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
      if (pipe_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY)
        WaitNamedPipeW(name.c_str(), 60000);
    }
  }
  ~PipeSender() { hangUp(); }
  bool connected() const { return pipe_ != INVALID_HANDLE_VALUE; }
  // False once the listener stopped reading and hung up.
  bool send(const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  bool sendLength(uint64_t length) {
    std::string bytes(8, '\0');
    for (char& byte : bytes) {
      byte = static_cast<char>(length & 0xff);
      length >>= 8;
    }
    return send(bytes);
  }
  std::optional<char> answer() {
    char byte = 0;
    DWORD got = 0;
    if (!ReadFile(pipe_, &byte, 1, &got, nullptr) || got != 1) return std::nullopt;
    return byte;
  }
  void hangUp() {
    if (connected()) CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

TEST(InstanceHandoff, TheChannelIsAPipeNamedForTheKeyAndTheUser) {
  std::string error;
  const std::optional<std::string> channel = handoffChannel("C:\\Users\\someone\\.lock", &error);
  ASSERT_TRUE(channel) << error;
  EXPECT_TRUE(channel->starts_with("\\\\.\\pipe\\tarnvox-")) << *channel;
  EXPECT_EQ(handoffChannel("C:\\Users\\someone\\.lock", &error), channel);
  EXPECT_NE(handoffChannel("C:\\Users\\someone\\other.lock", &error), channel);
}

// A pipe of the channel's name that another program made first (another user's, to catch this
// user's paths) is never joined: the listener refuses to start rather than share it.
TEST_F(InstanceHandoffTest, APipeMadeFirstByAnotherProgramIsNotJoined) {
  auto held = lock("squatted.lock");
  const HANDLE squatter =
      CreateNamedPipeW(windows::wideFromUtf8(channelOf(held->path())).c_str(), PIPE_ACCESS_DUPLEX,
                       PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
  ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
  TakenPaths paths;
  std::string error;
  EXPECT_EQ(HandoffListener::listen(*held, paths.receiver(), &error), nullptr);
  EXPECT_FALSE(error.empty());
  CloseHandle(squatter);
  EXPECT_TRUE(HandoffListener::listen(*held, paths.receiver(), &error)) << error;
}

// A sender that gave up hangs up; one that read the answer but gave up before acknowledging it
// does too: either way the paths are not taken.
TEST_F(InstanceHandoffTest, ASenderThatHungUpBeforeAcknowledgingIsNotAnswered) {
  auto held = lock("late.lock");
  std::promise<HandoffRequest> passed;
  std::string error;
  auto listener = HandoffListener::listen(
      *held, [&](HandoffRequest request) { passed.set_value(request); }, &error);
  ASSERT_TRUE(listener) << error;
  {
    PipeSender sender(channelOf(held->path()));
    ASSERT_TRUE(sender.connected());
    ASSERT_TRUE(sender.sendLength(3) && sender.send(std::string("/x\0", 3)));
    HandoffRequest request = passed.get_future().get();
    sender.hangUp();
    EXPECT_EQ(request.take(), std::nullopt);
  }
  passed = {};
  {
    PipeSender sender(channelOf(held->path()));
    ASSERT_TRUE(sender.connected());
    ASSERT_TRUE(sender.sendLength(3) && sender.send(std::string("/y\0", 3)));
    HandoffRequest request = passed.get_future().get();
    auto taken = std::async(std::launch::async, [&] { return request.take(); });
    EXPECT_EQ(sender.answer(), 'y');
    sender.hangUp();
    EXPECT_EQ(taken.get(), std::nullopt);
  }
}

TEST_F(InstanceHandoffTest, ASenderThatBreaksTheLimitsIsRefusedAfterTheMostTheListenerHolds) {
  auto held = lock("raw-limits.lock");
  TakenPaths paths;
  std::string error;
  auto listener = HandoffListener::listen(*held, paths.receiver(), &error);
  ASSERT_TRUE(listener) << error;
  {
    // Empty names by the thousand within a length that is allowed.
    PipeSender sender(channelOf(held->path()));
    ASSERT_TRUE(sender.connected());
    const std::string manyEmptyNames(kMostHandoffNames + 1, '\0');
    sender.sendLength(manyEmptyNames.size());
    sender.send(manyEmptyNames);
    EXPECT_EQ(sender.answer(), 'l');
  }
  {
    // One endless name: refused on its length, before any of it is read.
    PipeSender sender(channelOf(held->path()));
    ASSERT_TRUE(sender.connected());
    sender.sendLength(kMostHandoffBytes + 1);
    EXPECT_EQ(sender.answer(), 'l');
  }
  EXPECT_TRUE(paths.taken().empty());
  EXPECT_EQ(handOver(held->path(), {"/after"}, 10s), HandoffOutcome::Taken);
}
#endif

}  // namespace
}  // namespace platform
