#include "test_support.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>
#else
#include <unistd.h>
#endif

namespace testing_support {

namespace {

#ifdef _WIN32
std::wstring wide(const std::string& text) {
  // The first call only measures. The text's size is passed, so no terminator is counted, and
  // empty text gives an empty result.
  int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

// The C runtime's environment and the system's are two copies: children see the system's, the
// code under test may read either.
void setVariable(const char* name, const std::string& value) {
  _putenv_s(name, value.c_str());
  SetEnvironmentVariableA(name, value.c_str());
}

void unsetVariable(const char* name) {
  // The C runtime removes a variable when given an empty value; the system call needs a null
  // pointer for that.
  _putenv_s(name, "");
  SetEnvironmentVariableA(name, nullptr);
}

// In UTF-16: the narrow call would read the line in the C runtime's code page, and a tag beyond
// ASCII would reach the program mangled.
std::FILE* openCommand(const std::string& commandLine) {
  // Binary mode passes CRLF through unchanged; commandOutput takes the carriage returns out
  // itself.
  return _wpopen(wide(commandLine).c_str(), L"rb");
}

void closeCommand(std::FILE* pipe) {
  _pclose(pipe);
}

std::string makeTemporaryFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // The process id separates programs running at once, the tick count separates later runs, and
  // the attempt number separates folders made within one tick: the second finds "-0" taken and
  // gets "-1".
  for (unsigned attempt = 0;; ++attempt) {
    const std::string name = "tarnvox-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64()) + "-" + std::to_string(attempt);
    std::error_code error;
    // An existing name and a real error both give false and lead to another attempt, so a
    // temporary folder that cannot be written ends in the exception below, not in an endless loop.
    if (std::filesystem::create_directory(base / name, error)) {
      // Forward slashes, so that path() + "/" + name uses one separator throughout.
      return (base / name).generic_string();
    }
    if (attempt > 1000) throw std::runtime_error("cannot create a temporary folder");
  }
}
#else
void setVariable(const char* name, const std::string& value) {
  setenv(name, value.c_str(), 1);
}

void unsetVariable(const char* name) {
  unsetenv(name);
}

std::FILE* openCommand(const std::string& commandLine) {
  return popen(commandLine.c_str(), "r");
}

void closeCommand(std::FILE* pipe) {
  // Waits for the shell to end, so its files are complete when commandOutput returns. The exit
  // status is dropped; callers judge by the output.
  pclose(pipe);
}

std::string makeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnvox-test-XXXXXX").string();
  // mkdtemp creates the folder and writes the chosen name over the six X's, so the pattern must be
  // writable and is itself the result.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  return pattern;
}
#endif

// A 16-bit PCM WAV of `samples` (little-endian, channels interleaved), with `trailer` after the
// sound, where a reader of the sound never looks.
bool writeWav(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels,
              const std::string& samples, const std::string& trailer = "") {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size());
  std::ofstream file(path, std::ios::binary);
  // Writes the low byte first whatever the machine's byte order: put(16, 4) gives 10 00 00 00 in
  // hexadecimal.
  auto put = [&file](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  file << "RIFF";
  // The size of all that follows this field up to the end of the sound: 36 header bytes plus the
  // data, so 16036 for 16000 data bytes. The trailer is counted neither here nor in the data size.
  put(36 + dataBytes, 4);
  file << "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(channels, 2);
  put(sampleRate, 4);
  // Bytes per second, then bytes per frame across all channels: 8000 Hz mono gives 16000 and 2.
  put(sampleRate * channels * 2, 4);
  put(channels * 2, 2);
  put(16, 2);
  file << "data";
  put(dataBytes, 4);
  file << samples << trailer;
  // A stream that fails stays failed, so this one check covers the opening and the writes so far.
  return static_cast<bool>(file);
}

}  // namespace

TemporaryFolder::TemporaryFolder() : path_(makeTemporaryFolder()) {}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw when a file cannot be deleted; an exception
  // leaving a destructor would end the test program.
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(const std::string& name, const std::string& content) const {
  std::string path = file(name);
  // The unnamed stream closes at the end of this statement, so the content is written out before
  // the path is returned. Folders within the name must exist already.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string pathText(const std::filesystem::path& path) {
  // u8string() holds char8_t, which does not convert to std::string, so the bytes are copied one
  // by one.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string slashed(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

std::vector<std::string> slashed(std::vector<std::string> paths) {
  for (std::string& path : paths) path = slashed(std::move(path));
  return paths;
}

#ifdef _WIN32
namespace {

std::string systemMessage(DWORD code) {
  wchar_t* message = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to its own buffer in
  // `message`, hence the cast and the LocalFree. An unknown code gives length 0 and an empty text.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length ? std::wstring(message, length) : std::wstring();
  if (message) LocalFree(message);
  // The program leaves out the line break and the full stop at the end.
  while (!text.empty() && std::wstring_view(L"\r\n .").find(text.back()) != std::wstring::npos)
    text.pop_back();
  // The path serves only to convert UTF-16 to UTF-8.
  return pathText(std::filesystem::path(text));
}

}  // namespace

std::string missingFileText() {
  return systemMessage(ERROR_FILE_NOT_FOUND);
}

std::string missingFolderText() {
  return systemMessage(ERROR_PATH_NOT_FOUND);
}
#else
std::string missingFileText() {
  return std::strerror(ENOENT);
}

// Linux reports ENOENT for a missing folder on the way too, so both texts are equal here; Windows
// has a separate code for each.
std::string missingFolderText() {
  return std::strerror(ENOENT);
}
#endif

std::set<std::string> fileNamesIn(const std::string& folder) {
  std::set<std::string> names;
  // The listing comes in no fixed order; the set sorts it, so expectations can compare directly. A
  // folder that cannot be opened throws.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder))) {
    names.insert(pathText(entry.path().filename()));
  }
  return names;
}

std::string fileContent(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A final line end adds no empty line, but empty lines between others stay: "a\n\nb\n" gives
  // "a", "" and "b".
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool waitFor(const std::function<bool()>& condition) {
  // The steady clock is not moved by changes to the system time. The deadline is checked only
  // between calls, so a condition that blocks is not cut short.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TemporaryHome::TemporaryHome() {
  // Every value is copied before the first change: the destructor needs the originals, and
  // getenv's pointer may not survive a later set.
  for (const char* name :
       {"HOME", "USERPROFILE", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME"}) {
    const char* value = std::getenv(name);
    saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  setVariable("HOME", folder_.path());
#ifdef _WIN32
  // Windows finds the user's folders from the profile; the Documents folder follows it.
  setVariable("USERPROFILE", folder_.path());
#endif
  unsetVariable("XDG_CONFIG_HOME");
  unsetVariable("XDG_DOCUMENTS_DIR");
  unsetVariable("XDG_DATA_HOME");
}

TemporaryHome::~TemporaryHome() {
  // This body runs before folder_ is destroyed, so HOME points back to its old place before the
  // temporary folder goes.
  for (const SavedVariable& variable : saved_) {
    if (variable.value) {
      setVariable(variable.name, *variable.value);
    } else {
      unsetVariable(variable.name);
    }
  }
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name,
                                                     const std::optional<std::string>& value)
    : name_(name) {
  // Must come before the change below, which would otherwise be saved as the previous value.
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    setVariable(name, *value);
  } else {
    unsetVariable(name);
  }
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  if (previous_) {
    setVariable(name_.c_str(), *previous_);
  } else {
    unsetVariable(name_.c_str());
  }
}

#ifdef _WIN32
// cmd.exe's quoting, which the C runtime's argument split then reads.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "\"";
  // A quote inside the text gets a backslash: say "hi" becomes "say \"hi\"".
  for (char c : text) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
  return quoted + "\"";
}

namespace {

// Another process's command line, as it was started; empty when it cannot be read.
std::wstring commandLineOf(DWORD processId) {
  // This limited right is enough for the query and is granted for more processes than full access
  // would be.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  using Query = LONG(WINAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
  // Looked up by name in ntdll at run time, once. If it is not found, every command line comes
  // back empty.
  static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  std::wstring line;
  const ULONG kProcessCommandLineInformation = 60;
  std::vector<unsigned char> buffer(64 * 1024);
  ULONG length = 0;
  // A status of zero or more means success. A line too long for the buffer fails and counts as
  // unreadable.
  if (query && query(process, kProcessCommandLineInformation, buffer.data(),
                     static_cast<ULONG>(buffer.size()), &length) >= 0) {
    // The buffer starts with a UNICODE_STRING that points at the text. Its Length is in bytes, so
    // 20 means 10 characters.
    const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    line.assign(text->Buffer, text->Length / sizeof(wchar_t));
  }
  CloseHandle(process);
  return line;
}

}  // namespace

int processesMentioning(const std::string& text) {
  // A path may be spelt with either separator on the command line.
  std::wstring wanted = wide(text);
  std::wstring wantedBackslashed = wanted;
  std::replace(wantedBackslashed.begin(), wantedBackslashed.end(), L'/', L'\\');
  int count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is filled in.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    const std::wstring line = commandLineOf(entry.th32ProcessID);
    if (line.find(wanted) != std::wstring::npos ||
        line.find(wantedBackslashed) != std::wstring::npos)
      ++count;
  }
  CloseHandle(snapshot);
  return count;
}
#else
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'. Spaces, $ and backslashes need no treatment.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int processesMentioning(const std::string& text) {
  int count = 0;
  std::error_code error;
  // If /proc cannot be opened, the error code takes the failure and the count is 0.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    // Processes are the entries named by digits alone; others, such as "self", are passed over,
    // which also keeps stoi from throwing on them.
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    if (std::stoi(name) == getpid()) continue;
    // The arguments are separated by zero bytes, so a text spanning two arguments does not match.
    // A process that has ended since the listing reads as empty.
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string commandLine((std::istreambuf_iterator<char>(file)), {});
    if (commandLine.find(text) != std::string::npos) ++count;
  }
  return count;
}
#endif

std::string commandOutput(const std::string& commandLine) {
  std::string output;
  // Only standard output is captured; callers that want error messages add 2>&1 to the command.
  if (std::FILE* pipe = openCommand(commandLine)) {
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
      output.append(buffer, count);
    closeCommand(pipe);
  }
#ifdef _WIN32
  // Console programs end their lines with CRLF there; the tests read lines as Linux ends them.
  std::string lines;
  // Done on the whole output, so a CRLF split between two reads is still found. A lone carriage
  // return stays: "a\r\nb\rc" becomes "a\nb\rc".
  for (std::size_t i = 0; i < output.size(); ++i)
    if (!(output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')) lines += output[i];
  output = std::move(lines);
#endif
  return output;
}

bool generateTone(const std::string& path, double seconds, int frequency) {
  std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=frequency=" +
      std::to_string(frequency) + ":duration=" + std::to_string(seconds) + " -ac 2 -ar 44100 " +
      shellQuoted(path) + " 2>&1";
  // At log level "error" ffmpeg prints nothing on success, so any output means failure.
  return commandOutput(command).empty() && std::filesystem::exists(std::filesystem::u8path(path));
}

bool generateFilmWithSound(const std::string& path) {
#ifdef _WIN32
  const std::string video = "mpeg4";  // the tests' ffmpeg.exe has no x264
#else
  const std::string video = "libx264";
#endif
  // No -f names the output's format, so ffmpeg takes the container from the path's extension.
  return commandOutput(
             "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:duration=1 "
             "-f lavfi -i sine=duration=1 -c:v " +
             video + " -c:a aac -shortest " + shellQuoted(path) + " 2>&1")
      .empty();
}

bool writeStandInInput(const std::string& path, const std::string& behaviour) {
  double seconds = 1;
  std::size_t at = behaviour.find("duration=");
  // stod stops at the first character that is not part of the number, so further lines may follow:
  // "duration=2.5\n..." gives 2.5.
  if (at != std::string::npos) seconds = std::stod(behaviour.substr(at + 9));
  // Written here rather than by ffmpeg, which may be the stand-in on PATH at this moment.
  const std::uint32_t sampleRate = 8000;
  // Cut to whole samples before doubling, so the byte count stays even: 2.5 seconds give 20000
  // samples and 40000 bytes.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(seconds * sampleRate) * 2;
  return writeWav(path, sampleRate, 1, std::string(dataBytes, '\0'), "\n" + behaviour + "\n");
}

const std::vector<std::pair<std::string, std::string>>& sourceTags() {
  // The names are in lower case, as probeMedia returns them, so the two can be compared directly.
  static const std::vector<std::pair<std::string, std::string>> tags{{"title", "Morning — 朝の歌"},
                                                                     {"artist", "Zoë Quartet"},
                                                                     {"album", "Dawn Sessions"},
                                                                     {"album_artist", "Various"},
                                                                     {"composer", "K. Ito"},
                                                                     {"genre", "Chamber"},
                                                                     {"date", "2004"},
                                                                     {"track", "3"},
                                                                     {"comment", "first take"}};
  return tags;
}

bool generateTaggedSource(const std::string& path, TaggedSourceKind kind, int seconds) {
  std::string ffmpeg = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
  std::string tone = "-f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) + " ";
  std::string layout = "-ac 2 -ar 44100 ";
  std::string metadata;
  // Name and value form one quoted argument, so spaces and letters beyond ASCII arrive intact.
  for (const auto& [name, value] : sourceTags())
    metadata += "-metadata " + shellQuoted(name + "=" + value) + " ";
  std::string command;
  std::string cover = path + ".cover.png";
  if (kind == TaggedSourceKind::OggVorbis) {
    command = ffmpeg + tone + layout + metadata + "-c:a libvorbis " + shellQuoted(path);
  } else {
    std::string makeCover =
        ffmpeg + "-f lavfi -i color=c=teal:s=16x16 -frames:v 1 " + shellQuoted(cover) + " && ";
    std::string audio = kind == TaggedSourceKind::Mp3WithCover
                            ? "-c:a libmp3lame -id3v2_version 3 -f mp3 "
                            : "-c:a flac -f flac ";
    // Input 0 is the tone and input 1 the picture. The attached_pic mark makes the picture a
    // cover, which probeMedia lists in coverCodecs and does not count as a video stream.
    command = makeCover + ffmpeg + tone + "-i " + shellQuoted(cover) +
              " -map 0:a -map 1:v -c:v copy -disposition:v attached_pic " + layout + metadata +
              audio + shellQuoted(path);
  }
  // The redirection covers only the last command. If making the cover fails, the second command
  // does not run, and the check for the file gives false, provided the path was new.
  bool made = commandOutput(command + " 2>&1").empty() && std::filesystem::exists(path);
  std::error_code ignored;
  std::filesystem::remove(cover, ignored);
  return made;
}

ProbedMedia probeMedia(const std::string& path) {
  std::string flat = commandOutput(
      "ffprobe -v error -show_entries "
      "format=duration:format_tags:stream=codec_type,codec_name,sample_rate,channels,bit_rate:"
      "stream_disposition=attached_pic:stream_tags -of flat " +
      shellQuoted(path));
  // Lines such as: streams.stream.1.disposition.attached_pic=1 or format.tags.title="T"
  std::map<int, std::map<std::string, std::string>> streams;
  ProbedMedia media;
  std::istringstream lines(flat);
  std::string line;
  auto unquoted = [](std::string value) {
    return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
  };
  auto lowered = [](std::string name) {
    // The cast matters for bytes beyond ASCII: tolower is undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  while (std::getline(lines, line)) {
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Split at the first equals sign, so a value may contain others.
    std::string key = line.substr(0, equals);
    std::string value = unquoted(line.substr(equals + 1));
    if (key.rfind("format.tags.", 0) == 0) {
      media.tags[lowered(key.substr(12))] = value;
    } else if (key == "format.duration") {
      media.durationSeconds = std::atof(value.c_str());
    } else if (key.rfind("streams.stream.", 0) == 0) {
      // The index starts after the 15 characters of "streams.stream.": in
      // "streams.stream.1.codec_name" the dot is at 16, giving stream 1 and field "codec_name".
      std::size_t dot = key.find('.', 15);
      streams[std::atoi(key.substr(15, dot - 15).c_str())][key.substr(dot + 1)] = value;
    }
  }
  // Streams are sorted out only after all lines are read, since a stream's type decides how its
  // other fields are used. The map runs by ascending index, and a missing field reads as empty, or
  // as 0 through atoi.
  for (auto& [index, fields] : streams) {
    if (fields["codec_type"] == "audio") {
      for (const auto& [field, value] : fields) {
        // These come after the file's own tags, so an audio stream's value replaces one of the
        // same name.
        if (field.rfind("tags.", 0) == 0) media.tags[lowered(field.substr(5))] = value;
      }
      // Still empty means no earlier audio stream has filled in the details.
      if (media.audioCodec.empty()) {
        media.audioCodec = fields["codec_name"];
        media.sampleRate = std::atoi(fields["sample_rate"].c_str());
        media.channels = std::atoi(fields["channels"].c_str());
        media.audioBitRate = fields["bit_rate"];
      }
    } else if (fields["codec_type"] == "video") {
      if (fields["disposition.attached_pic"] == "1") {
        media.coverCodecs.push_back(fields["codec_name"]);
      } else {
        ++media.videoStreams;
      }
    }
  }
  media.tags.erase("encoder");
  return media;
}

std::string fakeEncoder() {
  // A macro set when the tests are built, so the path is fixed at compile time.
  return TARNVOX_FAKE_ENCODER;
}

}  // namespace testing_support
