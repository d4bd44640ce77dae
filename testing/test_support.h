#pragma once
// Helpers shared by the tests: temporary folders and HOME, generated tones, the encoders.

#include <cstdint>
#include <optional>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's path, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `content` to `name` and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Points HOME (and the XDG variables derived from it) at a temporary folder for as long as it
// lives.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  const std::string& path() const { return folder_.path(); }

 private:
  TemporaryFolder folder_;
  std::string previousHome_;
  std::string previousConfigHome_;
};

// Sets an environment variable (or with nothing, clears it) for as long as it lives.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const std::optional<std::string>& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Generates a sine tone WAV with the real ffmpeg; true on success.
bool generateTone(const std::string& path, double seconds, int frequency = 440);

// Runs a command line through the shell and returns its standard output (tests only).
std::string commandOutput(const std::string& commandLine);

// Quotes a text for the shell (tests only).
std::string shellQuoted(const std::string& text);

// The stand-in encoder built beside the tests.
std::string fakeEncoder();

}  // namespace testing_support
