#pragma once
// Helpers shared by the tests: temporary folders and HOME, generated tones, the encoders.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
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
  // path() + "/": an output folder as the program is given one.
  std::string pathWithSeparator() const { return path_ + "/"; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return pathWithSeparator() + name; }
  // Writes `content` to `name` and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// Points HOME (and on Windows USERPROFILE) at a temporary folder for as long as it lives, with
// XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR and XDG_DATA_HOME (the Trash's) unset so that the folders
// derive from that HOME; all four are restored (or unset again) at the end.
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

// A path of the standard library in UTF-8, as the program's own paths are (on Windows its
// string() would use the system's code page).
std::string pathText(const std::filesystem::path& path);

// A path as Linux spells it, for expectations written once for both systems: on Windows, where
// either separator is one, each backslash becomes a slash; elsewhere the text is left alone.
std::string slashed(std::string path);
std::vector<std::string> slashed(std::vector<std::string> paths);

// The system's own words for a missing file, and for a missing folder on the way to one, as the
// program passes them on.
std::string missingFileText();
std::string missingFolderText();

// The names of the entries of a folder (not of its sub-folders).
std::set<std::string> fileNamesIn(const std::string& folder);

// A file's bytes; empty when it cannot be read.
std::string fileContent(const std::string& path);

// A text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// Polls a condition that another thread or process makes true; false if it is still false after a
// minute.
bool waitFor(const std::function<bool()>& condition);

// The processes other than this one whose command line mentions `text` (an encoder writing a
// path, say).
int processesMentioning(const std::string& text);

// Generates a sine tone WAV with the real ffmpeg; true on success.
bool generateTone(const std::string& path, double seconds, int frequency = 440);

// Generates a one-second film (an H.264 test picture and an AAC tone, in MP4) with the real
// ffmpeg; true on success.
bool generateFilmWithSound(const std::string& path);

// An input for the stand-in encoder that the probe reads: an 8 kHz mono WAV of silence as long as
// the behaviour's "duration=" (one second without it), the behaviour's lines after the sound.
bool writeStandInInput(const std::string& path, const std::string& behaviour);

// Sources with tags, as a user's music library holds them.
enum class TaggedSourceKind {
  Mp3WithCover,   // ID3v2 tags and a PNG cover
  FlacWithCover,  // Vorbis comments on the file and a PNG cover
  OggVorbis,      // Vorbis comments, which the encoder keeps on the audio stream
};

// The tags every tagged source gets: name and value, some of them beyond ASCII.
const std::vector<std::pair<std::string, std::string>>& sourceTags();

// Makes `seconds` of tone of that kind at `path` with the real ffmpeg; true on success.
bool generateTaggedSource(const std::string& path, TaggedSourceKind kind, int seconds = 1);

// What ffprobe tells of a media file.
struct ProbedMedia {
  // The file's tags and those of its audio streams (where Ogg keeps them), names in lower case;
  // the writer's own "encoder" tag is left out.
  std::map<std::string, std::string> tags;
  std::string audioCodec;  // of the first audio stream
  int sampleRate = 0;
  int channels = 0;
  std::string audioBitRate;  // "N/A" when the container does not say
  double durationSeconds = 0;
  std::vector<std::string> coverCodecs;  // of the attached pictures
  int videoStreams = 0;                  // streams of moving pictures
};

// Asks the real ffprobe about the file at `path`.
ProbedMedia probeMedia(const std::string& path);

// Runs a command line through the shell and returns its standard output (tests only), its lines
// ended as on Linux.
std::string commandOutput(const std::string& commandLine);

// Quotes a text for the shell (tests only).
std::string shellQuoted(const std::string& text);

// The stand-in encoder built beside the tests.
std::string fakeEncoder();

}  // namespace testing_support
