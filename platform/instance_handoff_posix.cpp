#include "platform/instance_handoff.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Far more than any command line holds; a larger message is not read.
constexpr size_t kLargestMessage = 64 * 1024 * 1024;
// How long the listener waits for a sender that stops writing half-way.
constexpr std::chrono::milliseconds kSenderBound(5000);
constexpr char kTaken = 'y';
constexpr char kNotTaken = 'n';

// An abstract socket name (no file to leave behind or to clean up): the user id keeps users
// apart, and a hash of the key keeps apart instances that lock different files (a temporary
// HOME in tests, another home folder).
sockaddr_un addressOf(const std::string& key, socklen_t* length) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same on every run
  for (unsigned char byte : key) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  char name[96];
  int size = std::snprintf(name, sizeof name, "tarnvox-handoff.%u.%016llx",
                           static_cast<unsigned>(getuid()), static_cast<unsigned long long>(hash));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name, static_cast<size_t>(size));
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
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

// Reads until the sender closes its side; nullopt-like false when it breaks off or overruns.
bool receiveAll(int fd, std::string& data, Clock::time_point deadline) {
  char block[65536];
  for (;;) {
    if (!waitFor(fd, POLLIN, deadline)) return false;
    ssize_t got = recv(fd, block, sizeof block, 0);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    data.append(block, static_cast<size_t>(got));
    if (data.size() > kLargestMessage) return false;
  }
}

// Each path ends with a NUL byte, which no path can hold.
std::string encode(const std::vector<std::string>& paths) {
  std::string message;
  for (const std::string& path : paths) {
    message += path;
    message += '\0';
  }
  return message;
}

std::vector<std::string> decode(const std::string& message) {
  std::vector<std::string> paths;
  size_t start = 0;
  for (size_t end; (end = message.find('\0', start)) != std::string::npos; start = end + 1) {
    paths.push_back(message.substr(start, end - start));
  }
  return paths;
}

}  // namespace

std::unique_ptr<HandoffListener> HandoffListener::listen(const std::string& key, Receiver receiver,
                                                         std::string* error) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = std::string("local socket: ") + std::strerror(errno);
    return nullptr;
  }
  socklen_t length = 0;
  sockaddr_un address = addressOf(key, &length);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
    *error = std::string("local socket: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<HandoffListener>(
      new HandoffListener(fd, wake[0], wake[1], std::move(receiver)));
}

HandoffListener::HandoffListener(int socket, int wakeRead, int wakeWrite, Receiver receiver)
    : socket_(socket), wakeRead_(wakeRead), wakeWrite_(wakeWrite), receiver_(std::move(receiver)) {
  thread_ = std::thread([this] { serve(); });
}

HandoffListener::~HandoffListener() {
  (void)!write(wakeWrite_, "x", 1);
  thread_.join();
  close(socket_);
  close(wakeRead_);
  close(wakeWrite_);
}

void HandoffListener::serve() {
  for (;;) {
    pollfd entries[2] = {{socket_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    int connection = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0) continue;
    serveOne(connection);
    close(connection);
  }
}

void HandoffListener::serveOne(int connection) {
  // Abstract sockets have no file permissions: a process of another user is not heard.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
    return;
  }
  std::string message;
  if (!receiveAll(connection, message, Clock::now() + kSenderBound)) return;
  const char answer = receiver_(decode(message)) ? kTaken : kNotTaken;
  sendAll(connection, std::string(1, answer), Clock::now() + kSenderBound);
}

HandoffOutcome handOver(const std::string& key, const std::vector<std::string>& paths,
                        std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return HandoffOutcome::NoListener;
  socklen_t length = 0;
  sockaddr_un address = addressOf(key, &length);
  // A listener whose queue is full refuses with EAGAIN rather than making the caller wait.
  while (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN || millisecondsLeft(deadline) == 0) {
      const bool listening = errno == EAGAIN;
      close(fd);
      return listening ? HandoffOutcome::NoAnswer : HandoffOutcome::NoListener;
    }
    poll(nullptr, 0, 20);
  }
  std::string answer;
  const bool answered = sendAll(fd, encode(paths), deadline) && shutdown(fd, SHUT_WR) == 0 &&
                        receiveAll(fd, answer, deadline) && answer.size() == 1;
  close(fd);
  if (!answered || answer[0] != kTaken) return HandoffOutcome::NoAnswer;
  return HandoffOutcome::Taken;
}

}  // namespace platform
