#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/windows_command_line.h"
#include "platform/windows_text.h"

// Windows has no per-thread lifetime for a child: every child, livesWithProgram or not, is put in
// one job object of the program's that kills what is in it when its last handle closes. The
// program never closes it, so the system does when the program ends, however it ends: children
// (and theirs) die with the program rather than with the thread that started them.

namespace platform {
namespace {

// What a child ended by stopChild() reports, as a child killed by SIGKILL does on Linux: callers
// then tell "stopped" from "ended with a status" the same way on both systems.
constexpr int kTerminatedSignal = 9;
// The exit code TerminateProcess gives it; ExitStatus carries the signal instead.
constexpr UINT kTerminatedExitCode = 1;
// Windows caps a command line at 32767 characters, its end included.
constexpr std::size_t kLongestCommandLine = 32766;

std::string reasonOf(DWORD error) {
  return windows::errorText(error);
}

HANDLE programJob() {
  static const HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (!made) return HANDLE{};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      return HANDLE{};
    }
    return made;
  }();
  return job;
}

// Children started here and not yet collected, by id, with the handle their ChildProcess owns: it
// leaves the registry, under the registry's lock, before that handle closes, so a handle found
// here under the lock is valid and names our child, never a process that got its id later.
class ChildRegistry {
 public:
  void add(ProcessId id, HANDLE process) {
    std::lock_guard lock(mutex_);
    children_[id] = {process, false};
  }
  // True when stopChild() terminated it.
  bool remove(ProcessId id) {
    std::lock_guard lock(mutex_);
    auto found = children_.find(id);
    if (found == children_.end()) return false;
    const bool terminated = found->second.terminated;
    children_.erase(found);
    return terminated;
  }
  // A private duplicate of the child's handle; null when `id` is not a live child of ours.
  HANDLE duplicate(ProcessId id) {
    std::lock_guard lock(mutex_);
    auto found = children_.find(id);
    if (found == children_.end()) return nullptr;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), found->second.process, GetCurrentProcess(), &copy,
                         SYNCHRONIZE, FALSE, 0)) {
      return nullptr;
    }
    return copy;
  }
  void terminateIfStillOurs(ProcessId id) {
    std::lock_guard lock(mutex_);
    auto found = children_.find(id);
    if (found == children_.end()) return;
    // It fails for a process that has ended meanwhile: that one ended by itself.
    if (TerminateProcess(found->second.process, kTerminatedExitCode))
      found->second.terminated = true;
  }

 private:
  struct Child {
    HANDLE process;
    bool terminated;
  };
  std::mutex mutex_;
  std::unordered_map<ProcessId, Child> children_;
};

ChildRegistry& registry() {
  static auto* instance = new ChildRegistry;  // children may still be collected at exit
  return *instance;
}

// Handles made inheritable live only while startMutex() is held, so that no other start here
// hands one of them to its child: a child holding another's pipe end would keep that pipe open.
std::mutex& startMutex() {
  static std::mutex mutex;
  return mutex;
}

// Closes the handles it holds when it goes out of scope.
struct Handles {
  HANDLE input[2] = {nullptr,
                     nullptr};  // [0] the child's standard input: NUL, or a pipe's read end
  HANDLE output[2] = {nullptr, nullptr};
  ~Handles() {
    for (HANDLE handle : {input[0], input[1], output[0], output[1]})
      if (handle) CloseHandle(handle);
  }
  // The output pipe holds what an encoder writes between two reads without holding it up.
  bool open(bool inputPipe) {
    if (inputPipe) {
      if (!CreatePipe(&input[0], &input[1], nullptr, 0)) return false;
    } else {
      input[0] = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
      if (input[0] == INVALID_HANDLE_VALUE) {
        input[0] = nullptr;
        return false;
      }
    }
    return CreatePipe(&output[0], &output[1], nullptr, 1 << 16);
  }
};

bool isFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isSeparator(wchar_t c) {
  return c == L'/' || c == L'\\';
}

bool hasSeparator(const std::wstring& name) {
  return name.find_first_of(L"/\\:") != std::wstring::npos;
}

bool hasExtension(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot != std::wstring::npos && name.find_first_of(L"/\\:", dot) == std::wstring::npos;
}

// `program` as a file: itself when it has an extension, else with ".exe", as Windows starts no
// file without one.
std::optional<std::wstring> asProgramFile(const std::wstring& program) {
  const std::wstring candidate = hasExtension(program) ? program : program + L".exe";
  if (isFile(candidate)) return candidate;
  return std::nullopt;
}

std::wstring joined(std::wstring folder, const std::wstring& name) {
  if (!folder.empty() && !isSeparator(folder.back())) folder += L'\\';
  return folder + name;
}

std::wstring executableFolderOfThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t last = path.find_last_of(L"/\\");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

std::wstring environmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
                                                  std::string* error, ChildOptions options) {
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return nullptr;
  };
  if (arguments.empty()) return fail("no program given");
  // A path is started as given when it names no program, so that the system tells why it cannot
  // be; a bare name is looked up.
  std::wstring path = windows::wideFromUtf8(arguments[0]);
  if (std::optional<std::string> found = findProgram(arguments[0])) {
    path = windows::wideFromUtf8(*found);
  } else if (!hasSeparator(path)) {
    return fail(arguments[0] + ": " + reasonOf(ERROR_FILE_NOT_FOUND));
  }
  std::wstring commandLine = windows::commandLineOf(arguments);
  if (commandLine.size() > kLongestCommandLine) {
    return fail(arguments[0] + ": " + reasonOf(ERROR_FILENAME_EXCED_RANGE) +
                " (the command line is longer than Windows takes)");
  }
  const HANDLE job = programJob();
  if (!job) return fail("job object: " + windows::lastErrorText());

  Handles handles;
  if (!handles.open(options.inputPipe)) return fail(windows::lastErrorText());

  PROCESS_INFORMATION started{};
  {
    std::lock_guard lock(startMutex());
    // Exactly the child's three standard handles are inherited, the output pipe's end twice.
    HANDLE inherited[] = {handles.input[0], handles.output[1]};
    for (HANDLE handle : inherited) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 1);
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listBytes(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize) ||
        !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof inherited, nullptr, nullptr)) {
      return fail(windows::lastErrorText());
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = handles.input[0];
    startup.StartupInfo.hStdOutput = handles.output[1];
    startup.StartupInfo.hStdError = handles.output[1];
    startup.lpAttributeList = list;
    // Suspended until it is in the job, so that nothing it starts escapes the job. Encoders run
    // below the program that started them, so that the window (or the user's other work) gets a
    // core at once while every core encodes. No console at all: the program's Ctrl+C reaches only
    // the program, which stops its children itself, and no window opens. (Not CREATE_NO_WINDOW:
    // under Wine the hidden console's host process inherits the child's standard handles, and
    // when the child is killed early that host lives on holding the output pipe open.)
    const DWORD flags = CREATE_SUSPENDED | DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT |
                        EXTENDED_STARTUPINFO_PRESENT | BELOW_NORMAL_PRIORITY_CLASS;
    const BOOL created = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, nullptr, &startup.StartupInfo, &started);
    const DWORD createError = GetLastError();
    DeleteProcThreadAttributeList(list);
    // The child holds its own copies now; these would keep its pipes open.
    CloseHandle(handles.input[0]);
    handles.input[0] = nullptr;
    CloseHandle(handles.output[1]);
    handles.output[1] = nullptr;
    if (!created) return fail(arguments[0] + ": " + reasonOf(createError));
  }
  if (!AssignProcessToJobObject(job, started.hProcess)) {
    const std::string reason = windows::lastErrorText();
    TerminateProcess(started.hProcess, kTerminatedExitCode);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return fail(arguments[0] + ": cannot tie it to this program's lifetime: " + reason);
  }
  // Said again in case the creation flag was not heeded (Wine ignores it).
  SetPriorityClass(started.hProcess, BELOW_NORMAL_PRIORITY_CLASS);
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);

  const ProcessId id = started.dwProcessId;
  registry().add(id, started.hProcess);
  const HANDLE output = handles.output[0];
  handles.output[0] = nullptr;
  const HANDLE input = handles.input[1];
  handles.input[1] = nullptr;
  return std::unique_ptr<ChildProcess>(new ChildProcess(id, started.hProcess, output, input));
}

ChildProcess::ChildProcess(ProcessId id, NativeHandle process, NativeHandle output,
                           NativeHandle input)
    : id_(id), process_(process), output_(output), input_(input) {}

ChildProcess::~ChildProcess() {
  closeInput();
  if (output_) CloseHandle(output_);
  // A child still running runs on until it ends or the program does.
  if (!collected_) registry().remove(id_);
  CloseHandle(process_);
}

std::size_t ChildProcess::read(char* buffer, std::size_t capacity) {
  if (!output_) return 0;
  const DWORD wanted = static_cast<DWORD>(capacity < (1u << 30) ? capacity : (1u << 30));
  for (;;) {
    DWORD got = 0;
    // Once every writer has closed its end the read fails with ERROR_BROKEN_PIPE.
    if (!ReadFile(output_, buffer, wanted, &got, nullptr)) return 0;
    if (got > 0 || wanted == 0) return got;
  }
}

bool ChildProcess::writeInput(std::string_view data) {
  if (!input_) return false;
  while (!data.empty()) {
    const DWORD wanted = static_cast<DWORD>(data.size() < (1u << 30) ? data.size() : (1u << 30));
    DWORD written = 0;
    // A child that has closed its end makes this fail (ERROR_NO_DATA): Windows has no SIGPIPE.
    if (!WriteFile(input_, data.data(), wanted, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

void ChildProcess::closeInput() {
  if (input_) CloseHandle(input_);
  input_ = nullptr;
}

ExitStatus ChildProcess::wait() {
  if (collected_) return status_;
  WaitForSingleObject(process_, INFINITE);
  // Out of the registry before it counts as collected, so that no stop can reach it afterwards.
  const bool terminated = registry().remove(id_);
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  if (terminated) {
    status_ = {.exited = false, .code = 0, .signal = kTerminatedSignal};
  } else {
    status_ = {.exited = true, .code = static_cast<int>(code), .signal = 0};
  }
  collected_ = true;
  return status_;
}

void stopChild(ProcessId id, std::chrono::milliseconds grace) {
  if (id == 0) return;
  const HANDLE process = registry().duplicate(id);
  if (!process) return;
  const auto milliseconds =
      std::clamp<std::chrono::milliseconds::rep>(grace.count(), 0, INFINITE - 1);
  const DWORD waited = WaitForSingleObject(process, static_cast<DWORD>(milliseconds));
  if (waited == WAIT_TIMEOUT) registry().terminateIfStillOurs(id);
  CloseHandle(process);
}

std::optional<std::string> findProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  const std::wstring name = windows::wideFromUtf8(program);
  if (hasSeparator(name)) {
    if (std::optional<std::wstring> file = asProgramFile(name)) return windows::utf8FromWide(*file);
    return std::nullopt;
  }
  // The program's own folder first, so that the encoder shipped beside it wins over another on
  // PATH; the current folder is never searched.
  std::vector<std::wstring> folders = {executableFolderOfThisProgram()};
  const std::wstring path = environmentVariable(L"PATH");
  for (std::size_t begin = 0; begin <= path.size();) {
    std::size_t end = path.find(L';', begin);
    if (end == std::wstring::npos) end = path.size();
    std::wstring folder = path.substr(begin, end - begin);
    // An entry may be quoted, for a folder with a ';' in its name.
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
      folder = folder.substr(1, folder.size() - 2);
    if (!folder.empty()) folders.push_back(folder);
    begin = end + 1;
  }
  for (const std::wstring& folder : folders) {
    if (folder.empty()) continue;
    if (std::optional<std::wstring> file = asProgramFile(joined(folder, name)))
      return windows::utf8FromWide(*file);
  }
  return std::nullopt;
}

ProcessId currentProcessId() {
  return GetCurrentProcessId();
}

bool processIsRunning(ProcessId id) {
  if (id == 0) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) {
    // Another user's (or the system's) process is there all the same.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  // A process object outlives its process while handles to it are open: it is signalled once the
  // process has ended.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// Windows has no pidfds: children are always stopped through their handles.
void simulateMissingPidfdForTesting(bool) {}

}  // namespace platform
