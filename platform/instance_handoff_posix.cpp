#include "platform/instance_handoff.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/handoff_message.h"
#include "platform/paths.h"
#include "platform/private_folder.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

using namespace handoff;

// The same on every run, so that both sides find the same name; it keeps apart instances that lock
// different files (a temporary HOME in tests, another home folder).
std::string channelName(const std::string& key) {
  const uint64_t hash = channelHash({key});
  char name[40];
  std::snprintf(name, sizeof name, "tarnvox-handoff-%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

bool fitsAnAddress(const std::string& path) {
  return path.size() < sizeof(sockaddr_un{}.sun_path);
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

int millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool sendAll(int fd, const std::string& data, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t written = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool sendByte(int fd, char byte) {
  return send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

// Each path ends with a NUL byte, which no path can hold.
enum class Received { Whole, TooManyOrLarge, Broken };

// Reads until the sender closes its side, counting names as they come so that no more than the
// limits are ever held.
Received receiveMessage(int fd, std::string& message, Clock::time_point deadline) {
  char block[65536];
  size_t names = 0;
  for (;;) {
    if (!waitFor(fd, POLLIN, deadline)) return Received::Broken;
    ssize_t got = recv(fd, block, sizeof block, 0);
    if (got == 0) return Received::Whole;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Received::Broken;
    }
    names += static_cast<size_t>(std::count(block, block + got, '\0'));
    if (names > kMostHandoffNames ||
        message.size() + static_cast<size_t>(got) > kMostHandoffBytes) {
      return Received::TooManyOrLarge;
    }
    message.append(block, static_cast<size_t>(got));
  }
}

bool runsAsThisUser(int connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// The answer to a sender waiting until `deadline`. A sender that gives up first shuts its reading
// side: from then on the listener's answer fails, so one that is not here yet never counts.
std::optional<char> awaitAnswer(int fd, Clock::time_point deadline) {
  char answer = 0;
  if (waitFor(fd, POLLIN, deadline)) {
    if (recv(fd, &answer, 1, 0) == 1) return answer;
    return std::nullopt;
  }
  shutdown(fd, SHUT_RD);
  if (recv(fd, &answer, 1, MSG_DONTWAIT) == 1) return answer;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> handoffChannel(const std::string& key, std::string* error) {
  const std::string name = channelName(key);
  // The runtime folder counts only when it is what it must be: absolute and the user's alone.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && isAbsolutePath(runtime)) {
    const std::string path = joinPath(withoutTrailingSeparators(runtime), name);
    if (!privateFolderProblem(runtime) && fitsAnAddress(path)) return path;
  }
  const std::string fallback = "/tmp/tarnvox-" + std::to_string(getuid());
  if (std::optional<std::string> problem = makePrivateFolder(fallback)) {
    *error = "no private folder for the channel: " + *problem;
    return std::nullopt;
  }
  return joinPath(fallback, name);
}

// The connection to a sender, shared by the listener's thread (which drops it when the sender
// hangs up) and whatever thread answers it.
struct HandoffRequest::Connection {
  Connection(int connection, std::vector<std::string> names)
      : fd(connection), paths(std::move(names)) {}
  ~Connection() {
    if (fd >= 0) close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Closes the connection: an answer after this fails, and the paths need no longer be kept.
  void drop() {
    std::lock_guard lock(mutex);
    if (fd >= 0) close(fd);
    fd = -1;
    std::vector<std::string>().swap(paths);
  }

  std::mutex mutex;
  int fd;
  std::vector<std::string> paths;
  bool answered = false;
};

std::optional<std::vector<std::string>> HandoffRequest::take() {
  std::lock_guard lock(connection_->mutex);
  if (connection_->answered || connection_->fd < 0) return std::nullopt;
  connection_->answered = true;
  // The answer reaches a sender that still waits, or fails: then the sender has told its user
  // that the paths were not added, and they are not.
  if (!sendByte(connection_->fd, kTaken)) return std::nullopt;
  return std::move(connection_->paths);
}

void HandoffRequest::refuse() {
  std::lock_guard lock(connection_->mutex);
  if (connection_->answered || connection_->fd < 0) return;
  connection_->answered = true;
  sendByte(connection_->fd, kNotTaken);
}

struct HandoffListener::Channel {
  ~Channel() {
    // Removed only while it is still this listener's: nothing else may have replaced it meanwhile,
    // but a file that is not ours is never removed.
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && status.st_dev == device && status.st_ino == inode) {
      unlink(path.c_str());
    }
    close(socket);
    close(wakeRead);
    close(wakeWrite);
  }

  std::string path;
  int socket = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

std::unique_ptr<HandoffListener> HandoffListener::listen(const InstanceLock& lock,
                                                         Receiver receiver, std::string* error) {
  std::optional<std::string> path = handoffChannel(lock.path(), error);
  if (!path) return nullptr;
  if (!fitsAnAddress(*path)) {
    *error = *path + ": the path is too long for a local socket";
    return nullptr;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = std::string("local socket: ") + std::strerror(errno);
    return nullptr;
  }
  // Only the lock's holder gets here, so what lies at the path is a channel that a run killed
  // outright left behind: nobody listens on it any more.
  if (unlink(path->c_str()) != 0 && errno != ENOENT) {
    *error = *path + ": " + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  const sockaddr_un address = addressOf(*path);
  struct stat status {};
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0 || lstat(path->c_str(), &status) != 0) {
    *error = *path + ": " + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  auto channel = std::make_unique<Channel>();
  channel->path = *path;
  channel->socket = fd;
  channel->device = status.st_dev;
  channel->inode = status.st_ino;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return nullptr;
  }
  channel->wakeRead = wake[0];
  channel->wakeWrite = wake[1];
  return std::unique_ptr<HandoffListener>(
      new HandoffListener(std::move(channel), std::move(receiver)));
}

HandoffListener::HandoffListener(std::unique_ptr<Channel> channel, Receiver receiver)
    : channel_(std::move(channel)), receiver_(std::move(receiver)) {
  thread_ = std::thread([this] { serve(); });
}

HandoffListener::~HandoffListener() {
  (void)!write(channel_->wakeWrite, "x", 1);
  thread_.join();
}

void HandoffListener::serve() {
  for (;;) {
    pollfd entries[2] = {{channel_->socket, POLLIN, 0}, {channel_->wakeRead, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    int connection = accept4(channel_->socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection >= 0) serveOne(connection);
  }
}

void HandoffListener::serveOne(int connection) {
  // The channel's folder keeps other users out; this keeps out one that got in all the same.
  if (!runsAsThisUser(connection)) {
    close(connection);
    return;
  }
  std::string message;
  const Received received = receiveMessage(connection, message, Clock::now() + kSenderBound);
  std::optional<std::vector<std::string>> paths;
  if (received == Received::Whole) paths = splitNames(message);
  if (!paths) {
    if (received == Received::TooManyOrLarge) sendByte(connection, kTooManyOrLarge);
    close(connection);
    return;
  }
  std::string().swap(message);
  auto request = std::make_shared<HandoffRequest::Connection>(connection, std::move(*paths));
  receiver_(HandoffRequest(request));
  // The sender hangs up once it has its answer or has given up; until then this request is the
  // only one the instance holds. Stopping drops it unanswered.
  const Clock::time_point deadline = Clock::now() + kLongestRequest;
  for (;;) {
    pollfd entries[2] = {{connection, 0, 0}, {channel_->wakeRead, POLLIN, 0}};
    if (poll(entries, 2, millisecondsLeft(deadline)) >= 0 || errno != EINTR) break;
  }
  request->drop();
}

HandoffOutcome handOver(const std::string& key, const std::vector<std::string>& paths,
                        std::chrono::milliseconds bound) {
  if (!withinLimits(paths)) return HandoffOutcome::TooManyOrLarge;
  const Clock::time_point deadline = Clock::now() + bound;
  std::string error;
  const std::optional<std::string> path = handoffChannel(key, &error);
  if (!path || !fitsAnAddress(*path)) return HandoffOutcome::NoListener;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return HandoffOutcome::NoListener;
  const sockaddr_un address = addressOf(*path);
  // A listener whose queue is full refuses with EAGAIN rather than making the caller wait.
  while (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN || millisecondsLeft(deadline) == 0) {
      const bool listening = errno == EAGAIN;
      close(fd);
      return listening ? HandoffOutcome::NoAnswer : HandoffOutcome::NoListener;
    }
    poll(nullptr, 0, 20);
  }
  // Nothing is said to a listener of another user, whatever way it found to listen here.
  if (!runsAsThisUser(fd)) {
    close(fd);
    return HandoffOutcome::AnotherUser;
  }
  // A message that did not go out whole still gets its answer: a refusal, or none.
  if (sendAll(fd, joinedNames(paths), deadline)) shutdown(fd, SHUT_WR);
  const std::optional<char> answer = awaitAnswer(fd, deadline);
  close(fd);
  if (answer == kTaken) return HandoffOutcome::Taken;
  if (answer == kTooManyOrLarge) return HandoffOutcome::TooManyOrLarge;
  return HandoffOutcome::NoAnswer;
}

}  // namespace platform
