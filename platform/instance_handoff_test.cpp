#include "platform/instance_handoff.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_F(InstanceHandoffTest, PathsArriveAsTheSameBytesInOrderWithoutEmptyNames) {
  auto held = lock("bytes.lock");
  TakenPaths paths;
  std::string error;
  auto listener = HandoffListener::listen(*held, paths.receiver(), &error);
  ASSERT_TRUE(listener) << error;

  // Not UTF-8, a line break, blanks, a long path; empty names are no files and are left out.
  const std::vector<std::string> odd = {"/music/caf\xe9 latin1.mp3", "/a\nb/two lines.wav",
                                        " /lead blank", std::string(5000, 'x')};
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
  struct stat status {};
  EXPECT_NE(lstat(channelOf(held->path()).c_str(), &status), 0);
}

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
}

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

}  // namespace
}  // namespace platform
