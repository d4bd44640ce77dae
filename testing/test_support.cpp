#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnvox-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::write(const std::string& name, const std::string& content) const {
  std::string path = file(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TemporaryHome::TemporaryHome() {
  if (const char* home = std::getenv("HOME")) previousHome_ = home;
  setenv("HOME", folder_.path().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
}

TemporaryHome::~TemporaryHome() {
  setenv("HOME", previousHome_.c_str(), 1);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name,
                                                     const std::optional<std::string>& value)
    : name_(name) {
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string commandOutput(const std::string& commandLine) {
  std::string output;
  if (std::FILE* pipe = popen(commandLine.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
      output.append(buffer, count);
    pclose(pipe);
  }
  return output;
}

bool generateTone(const std::string& path, double seconds, int frequency) {
  std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=frequency=" +
      std::to_string(frequency) + ":duration=" + std::to_string(seconds) + " -ac 2 -ar 44100 " +
      shellQuoted(path) + " 2>&1";
  return commandOutput(command).empty() && std::filesystem::exists(path);
}

std::string fakeEncoder() {
  return TARNVOX_FAKE_ENCODER;
}

}  // namespace testing_support
