#pragma once
// Helpers shared by the tests: temporary folders and HOME, generated tones, the encoders.

#include <optional>
#include <string>
#include <vector>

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

// Points HOME at a temporary folder for as long as it lives, with XDG_CONFIG_HOME and
// XDG_DOCUMENTS_DIR unset so that the folders derive from that HOME; all three are restored (or
// unset again) at the end.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::string& path() const { return folder_.path(); }

 private:
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;  // nothing when it was unset
  };

  TemporaryFolder folder_;
  std::vector<SavedVariable> saved_;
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
