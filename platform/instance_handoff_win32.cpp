#include "platform/instance_handoff.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/handoff_message.h"
#include "platform/windows_handle.h"
#include "platform/windows_text.h"

// The channel is a named pipe. Its name holds the user's SID, its security descriptor lets only
// that user open it, FILE_FLAG_FIRST_PIPE_INSTANCE refuses to join a pipe of that name that
// someone else made first, and remote clients are rejected; besides, each side looks up the user
// the other side's process runs as before it trusts it.
//
// A message is its length (8 bytes, little-endian), then each name followed by a NUL byte, as on
// Linux, where the sender's half-close marks the end instead. A pipe has no half-close, and a
// sender that gave up cannot make the listener's answer fail by closing its reading side: so a
// "taken" answer counts only once the sender has acknowledged it, which a sender that gave up
// never does.

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using windows::OwnedHandle;

using namespace handoff;

// A request's bound (kLongestRequest) is also how long the listener waits for a sender to
// acknowledge or hang up after an answer.
constexpr char kAcknowledged = 'k';
constexpr std::size_t kLengthBytes = 8;
constexpr DWORD kPipeBuffer = 64 * 1024;

DWORD millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1)) : 0;
}

// The SID a process runs as; empty when it cannot be read.
std::vector<unsigned char> userOfProcess(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  OwnedHandle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const DWORD length = GetLengthSid(sid);
  const auto* bytes = static_cast<const unsigned char*>(sid);
  return std::vector<unsigned char>(bytes, bytes + length);
}

const std::vector<unsigned char>& thisUser() {
  static const std::vector<unsigned char> user = userOfProcess(GetCurrentProcess());
  return user;
}

bool runsAsThisUser(DWORD processId) {
  OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process.valid()) return false;  // another user's, closed to us
  const std::vector<unsigned char> user = userOfProcess(process.get());
  return !user.empty() && user == thisUser();
}

// The user's SID as text (S-1-5-21-...), for the channel's name.
std::optional<std::string> thisUserText() {
  if (thisUser().empty()) return std::nullopt;
  std::vector<unsigned char> sid = thisUser();
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &text)) return std::nullopt;
  std::string result = windows::utf8FromWide(text);
  LocalFree(text);
  return result;
}

// The same on every run, so that both sides find the same name; it keeps apart instances that
// lock different files (a temporary folder in tests, another profile) and users.
std::string channelName(const std::string& key, const std::string& user) {
  const uint64_t hash = channelHash({key, user});
  char name[64];
  std::snprintf(name, sizeof name, "\\\\.\\pipe\\tarnvox-%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

// Overlapped I/O on one handle, waited for until a deadline; each operation has its own event.
class Operation {
 public:
  Operation() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    overlapped_.hEvent = event_.get();
  }
  ~Operation() { finish(0); }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  bool ready() const { return event_.valid(); }
  HANDLE event() const { return event_.get(); }

  // Starts a read or write; false when it failed at once.
  bool startRead(HANDLE handle, void* buffer, DWORD size) {
    return begin(handle, ReadFile(handle, buffer, size, nullptr, &overlapped_));
  }
  bool startWrite(HANDLE handle, const void* data, DWORD size) {
    return begin(handle, WriteFile(handle, data, size, nullptr, &overlapped_));
  }
  bool startConnect(HANDLE pipe) {
    handle_ = pipe;
    ResetEvent(event_.get());
    if (ConnectNamedPipe(pipe, &overlapped_)) return done(true, 0);
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_CONNECTED) return done(true, 0);
    if (error == ERROR_IO_PENDING) {
      pending_ = true;
      return true;
    }
    error_ = error;
    return done(false, 0);
  }
  // Why startConnect() failed.
  DWORD error() const { return error_; }
  // Whether it has completed (by the deadline), with the bytes it moved; after a failure or the
  // deadline, nothing. A late completion is cancelled, or taken when it beat the cancel.
  std::optional<DWORD> finish(DWORD milliseconds) {
    if (pending_ && WaitForSingleObject(event_.get(), milliseconds) != WAIT_OBJECT_0)
      CancelIoEx(handle_, &overlapped_);
    if (pending_) {
      DWORD moved = 0;
      const BOOL succeeded = GetOverlappedResult(handle_, &overlapped_, &moved, TRUE);
      done(succeeded, moved);
    }
    if (!succeeded_) return std::nullopt;
    return moved_;
  }
  // Whether it has completed, without waiting.
  bool completed() const {
    return !pending_ || WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0;
  }

 private:
  bool begin(HANDLE handle, BOOL finishedAtOnce) {
    handle_ = handle;
    if (!finishedAtOnce && GetLastError() != ERROR_IO_PENDING) return done(false, 0);
    // Even when it finished at once the result is read through the OVERLAPPED.
    pending_ = true;
    return true;
  }
  bool done(bool succeeded, DWORD moved) {
    pending_ = false;
    succeeded_ = succeeded;
    moved_ = moved;
    return succeeded;
  }

  OwnedHandle event_;
  OVERLAPPED overlapped_{};
  HANDLE handle_ = nullptr;
  bool pending_ = false;
  bool succeeded_ = false;
  DWORD moved_ = 0;
  DWORD error_ = 0;
};

bool transfer(HANDLE handle, char* data, std::size_t size, bool reading,
              Clock::time_point deadline) {
  while (size > 0) {
    Operation operation;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    const bool started = reading ? operation.startRead(handle, data, chunk)
                                 : operation.startWrite(handle, data, chunk);
    if (!started) return false;
    const std::optional<DWORD> moved = operation.finish(millisecondsLeft(deadline));
    if (!moved || *moved == 0) return false;
    data += *moved;
    size -= *moved;
  }
  return true;
}

bool sendAll(HANDLE handle, const std::string& data, Clock::time_point deadline) {
  return transfer(handle, const_cast<char*>(data.data()), data.size(), false, deadline);
}

bool sendByte(HANDLE handle, char byte) {
  char copy = byte;
  // One byte always fits the pipe's buffer: this never waits for the other side.
  return transfer(handle, &copy, 1, false, Clock::now() + kSenderBound);
}

std::string encode(const std::vector<std::string>& paths) {
  const std::string names = joinedNames(paths);
  std::string message(kLengthBytes, '\0');
  uint64_t length = names.size();
  for (std::size_t i = 0; i < kLengthBytes; ++i, length >>= 8)
    message[i] = static_cast<char>(length & 0xff);
  return message + names;
}

enum class Received { Whole, TooManyOrLarge, Broken };

// Reads the length, then the names, counting them as they come so that no more than the limits
// are ever held.
Received receiveMessage(HANDLE pipe, std::string& message, Clock::time_point deadline) {
  unsigned char lengthBytes[kLengthBytes];
  if (!transfer(pipe, reinterpret_cast<char*>(lengthBytes), kLengthBytes, true, deadline))
    return Received::Broken;
  uint64_t length = 0;
  for (std::size_t i = kLengthBytes; i-- > 0;) length = length << 8 | lengthBytes[i];
  if (length > kMostHandoffBytes) return Received::TooManyOrLarge;
  char block[65536];
  size_t names = 0;
  while (message.size() < length) {
    const std::size_t wanted = std::min<std::size_t>(sizeof block, length - message.size());
    Operation read;
    if (!read.startRead(pipe, block, static_cast<DWORD>(wanted))) return Received::Broken;
    const std::optional<DWORD> got = read.finish(millisecondsLeft(deadline));
    if (!got || *got == 0) return Received::Broken;
    names += static_cast<size_t>(std::count(block, block + *got, '\0'));
    if (names > kMostHandoffNames) return Received::TooManyOrLarge;
    message.append(block, *got);
  }
  return Received::Whole;
}

// A security descriptor whose one entry lets this user, and nobody else, open the pipe.
class PrivateSecurity {
 public:
  bool make() {
    std::vector<unsigned char> user = thisUser();
    if (user.empty()) return false;
    sid_ = user;
    const DWORD aclSize =
        static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid_.size());
    acl_.resize(aclSize);
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE,
                             sid_.data()) ||
        !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE)) {
      return false;
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    return true;
  }
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  std::vector<unsigned char> sid_;
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace

std::optional<std::string> handoffChannel(const std::string& key, std::string* error) {
  const std::optional<std::string> user = thisUserText();
  if (!user) {
    *error = "no channel: this program's user cannot be read: " + windows::lastErrorText();
    return std::nullopt;
  }
  return channelName(key, *user);
}

// The connection to a sender, shared by the listener's thread and whatever thread answers it. A
// one-byte read is under way from before the request is passed on: it ends when the sender hangs
// up (it gave up or has gone) or, after a "taken" answer, with its acknowledgement.
struct HandoffRequest::Connection {
  explicit Connection(HANDLE connectedPipe, std::vector<std::string> names)
      : pipe(connectedPipe), paths(std::move(names)) {
    if (!lastByte.ready() || !lastByte.startRead(pipe, &byte, 1)) senderGone = true;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // True once the read under way has ended, by the deadline; `byte` then holds what it read, if
  // anything.
  bool readEnded(DWORD milliseconds) {
    if (senderGone) return true;
    if (milliseconds == 0 && !lastByte.completed()) return false;
    const std::optional<DWORD> got = lastByte.finish(milliseconds);
    senderGone = true;
    acknowledged = got == 1u && byte == kAcknowledged;
    return true;
  }

  // The listener is done with the sender: an answer after this fails, and the paths need no longer
  // be kept.
  void drop() {
    std::lock_guard lock(mutex);
    readEnded(0);
    lastByte.finish(0);
    senderGone = true;
    dropped = true;
    std::vector<std::string>().swap(paths);
  }

  std::mutex mutex;
  HANDLE pipe;  // the listener's, open for as long as the listener serves this request
  std::vector<std::string> paths;
  Operation lastByte;
  char byte = 0;
  bool senderGone = false;
  bool acknowledged = false;
  bool answered = false;
  bool dropped = false;
};

std::optional<std::vector<std::string>> HandoffRequest::take() {
  std::lock_guard lock(connection_->mutex);
  Connection& connection = *connection_;
  if (connection.answered || connection.dropped) return std::nullopt;
  connection.answered = true;
  // A sender that has hung up already gave up; one that still waits acknowledges the answer, and
  // only then are the paths the caller's to add.
  if (connection.readEnded(0) || !sendByte(connection.pipe, kTaken)) return std::nullopt;
  connection.readEnded(static_cast<DWORD>(kLongestRequest.count()));
  if (!connection.acknowledged) return std::nullopt;
  return std::move(connection.paths);
}

void HandoffRequest::refuse() {
  std::lock_guard lock(connection_->mutex);
  if (connection_->answered || connection_->dropped) return;
  connection_->answered = true;
  sendByte(connection_->pipe, kNotTaken);
}

struct HandoffListener::Channel {
  ~Channel() {
    if (pipe) CloseHandle(pipe);
    if (stop) CloseHandle(stop);
  }
  HANDLE pipe = nullptr;
  HANDLE stop = nullptr;  // set when the listener ends
};

std::unique_ptr<HandoffListener> HandoffListener::listen(const InstanceLock& lock,
                                                         Receiver receiver, std::string* error) {
  std::optional<std::string> name = handoffChannel(lock.path(), error);
  if (!name) return nullptr;
  PrivateSecurity security;
  if (!security.make()) {
    *error = *name + ": no security descriptor: " + windows::lastErrorText();
    return nullptr;
  }
  auto channel = std::make_unique<Channel>();
  // One instance: a second sender waits until the first is served, as on a listening socket.
  channel->pipe =
      CreateNamedPipeW(windows::wideFromUtf8(*name).c_str(),
                       PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                       1, kPipeBuffer, kPipeBuffer, 0, security.attributes());
  if (channel->pipe == INVALID_HANDLE_VALUE) {
    channel->pipe = nullptr;
    *error = *name + ": " + windows::lastErrorText();
    return nullptr;
  }
  // The first-instance flag refuses a pipe someone made first, where the system heeds it (Wine
  // does not): a second instance of the name is one that is not ours.
  DWORD instances = 0;
  if (!GetNamedPipeHandleStateW(channel->pipe, nullptr, &instances, nullptr, nullptr, nullptr, 0) ||
      instances != 1) {
    *error = *name + ": another program has made a pipe of this name";
    return nullptr;
  }
  channel->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!channel->stop) {
    *error = "event: " + windows::lastErrorText();
    return nullptr;
  }
  return std::unique_ptr<HandoffListener>(
      new HandoffListener(std::move(channel), std::move(receiver)));
}

HandoffListener::HandoffListener(std::unique_ptr<Channel> channel, Receiver receiver)
    : channel_(std::move(channel)), receiver_(std::move(receiver)) {
  thread_ = std::thread([this] { serve(); });
}

HandoffListener::~HandoffListener() {
  SetEvent(channel_->stop);
  thread_.join();
}

void HandoffListener::serve() {
  for (;;) {
    Operation connect;
    if (!connect.ready()) return;
    if (!connect.startConnect(channel_->pipe)) {
      // A sender that came and went before the listener looked: make room for the next.
      if (connect.error() != ERROR_NO_DATA) return;
      DisconnectNamedPipe(channel_->pipe);
      continue;
    }
    const HANDLE events[] = {connect.event(), channel_->stop};
    if (!connect.completed() &&
        WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
      return;  // stopping; the pending connect is cancelled as `connect` ends
    }
    const bool connected = connect.finish(0).has_value();
    if (connected) serveOne(channel_->pipe);
    DisconnectNamedPipe(channel_->pipe);
    if (WaitForSingleObject(channel_->stop, 0) == WAIT_OBJECT_0) return;
  }
}

void HandoffListener::serveOne(NativeHandle pipe) {
  // The pipe's descriptor keeps other users out; this keeps out one that got in all the same.
  ULONG client = 0;
  if (!GetNamedPipeClientProcessId(pipe, &client) || !runsAsThisUser(client)) return;
  std::string message;
  const Received received = receiveMessage(pipe, message, Clock::now() + kSenderBound);
  std::optional<std::vector<std::string>> paths;
  if (received == Received::Whole) paths = splitNames(message);
  if (!paths) {
    if (received == Received::TooManyOrLarge && sendByte(pipe, kTooManyOrLarge)) {
      // Disconnecting would throw the answer away: the sender hangs up once it has it. What it
      // still sends meanwhile is read and dropped, so that its writes end.
      const Clock::time_point deadline = Clock::now() + kSenderBound;
      char ignored[4096];
      for (;;) {
        Operation drain;
        if (!drain.startRead(pipe, ignored, sizeof ignored)) break;
        if (!drain.finish(millisecondsLeft(deadline))) break;
      }
    }
    return;
  }
  std::string().swap(message);
  auto request = std::make_shared<HandoffRequest::Connection>(pipe, std::move(*paths));
  receiver_(HandoffRequest(request));
  // The sender hangs up once it has its answer (and acknowledged it) or has given up; until then
  // this request is the only one the instance holds. Stopping drops it unanswered.
  bool senderThere = false;
  {
    std::lock_guard lock(request->mutex);
    senderThere = !request->senderGone;
  }
  // The read's event stays set once it has ended, whoever collected the read.
  const HANDLE events[] = {request->lastByte.event(), channel_->stop};
  if (senderThere)
    WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(kLongestRequest.count()));
  request->drop();
}

HandoffOutcome handOver(const std::string& key, const std::vector<std::string>& paths,
                        std::chrono::milliseconds bound) {
  if (!withinLimits(paths)) return HandoffOutcome::TooManyOrLarge;
  const Clock::time_point deadline = Clock::now() + bound;
  std::string error;
  const std::optional<std::string> name = handoffChannel(key, &error);
  if (!name) return HandoffOutcome::NoListener;
  const std::wstring wideName = windows::wideFromUtf8(*name);
  HANDLE opened = INVALID_HANDLE_VALUE;
  for (;;) {
    // Identification only: the listener may learn who sends, not act as the sender.
    opened = CreateFileW(wideName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                         nullptr);
    if (opened != INVALID_HANDLE_VALUE) break;
    const DWORD reason = GetLastError();
    // Refused by the pipe's descriptor: it was made for another user.
    if (reason == ERROR_ACCESS_DENIED) return HandoffOutcome::AnotherUser;
    if (reason != ERROR_PIPE_BUSY) return HandoffOutcome::NoListener;
    // The listener serves another sender: wait for it, within the bound.
    if (millisecondsLeft(deadline) == 0) return HandoffOutcome::NoAnswer;
    if (!WaitNamedPipeW(wideName.c_str(), std::max<DWORD>(millisecondsLeft(deadline), 1)) &&
        GetLastError() == ERROR_FILE_NOT_FOUND) {
      return HandoffOutcome::NoListener;
    }
  }
  OwnedHandle pipe(opened);
  // Nothing is said to a listener of another user, whatever way it found to listen here.
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(pipe.get(), &server) || !runsAsThisUser(server))
    return HandoffOutcome::AnotherUser;
  // A message that did not go out whole still gets its answer: a refusal, or none.
  sendAll(pipe.get(), encode(paths), deadline);
  char answer = 0;
  Operation read;
  if (!read.ready() || !read.startRead(pipe.get(), &answer, 1)) return HandoffOutcome::NoAnswer;
  // Past the deadline the read is cancelled; an answer that beat the cancel still counts, one
  // that comes later finds the pipe closed and is never acknowledged.
  if (read.finish(millisecondsLeft(deadline)) != 1u) return HandoffOutcome::NoAnswer;
  if (answer == kTaken)
    return sendByte(pipe.get(), kAcknowledged) ? HandoffOutcome::Taken : HandoffOutcome::NoAnswer;
  if (answer == kTooManyOrLarge) return HandoffOutcome::TooManyOrLarge;
  return HandoffOutcome::NoAnswer;
}

}  // namespace platform
