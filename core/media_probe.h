#pragma once
// What a probe learns of an input file: its duration, whether it holds sound, and where its tags
// are. Several implementations stand behind MediaProber: FFmpeg's own library read in this
// process, and the encoder program started with "-i" where that library is missing.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/source_facts.h"
#include "core/source_tags.h"

namespace core {

struct MediaProbe {
  std::optional<double> durationSeconds;  // nothing when the file names no duration
  bool hasAudio = false;
  // The file has no tags of its own but its first audio stream has (Ogg and Opus keep their
  // Vorbis comments there).
  bool tagsOnStream = false;
  // The tags output names can be made of, from wherever the tags are.
  SourceTags tags;
  // The stream numbers of its cover pictures (attached PNG or JPEG pictures), in stream order.
  std::vector<int> coverStreams;
  // Those larger than kCoverByteLimit, which no output takes; not in coverStreams.
  std::vector<int> oversizeCoverStreams = {};
  // Why the file could not be read, e.g. "song.mp3: Invalid data found when processing input";
  // empty when it could.
  std::string failureReason;

  bool readable() const { return failureReason.empty(); }
  // What a conversion needs to carry the tags and cover over.
  SourceFacts sourceFacts() const { return {tagsOnStream, coverStreams, oversizeCoverStreams}; }
};

// Probes files; safe to call from several threads at once.
class MediaProber {
 public:
  virtual ~MediaProber() = default;
  virtual MediaProbe probe(const std::string& path) const = 0;
};

// How long a probe may spend reading before it gives up (a stalled network mount).
inline constexpr std::chrono::milliseconds kProbeTimeLimit{10'000};

// The best prober this build has: the in-process library when the build found it, else the
// encoder program.
std::unique_ptr<MediaProber> makeMediaProber(const std::string& encoderProgram);

// Reads the file in this process with FFmpeg's library, giving up after `timeLimit`; nothing in
// a build without the library.
std::unique_ptr<MediaProber> makeLibavMediaProber(
    std::chrono::milliseconds timeLimit = kProbeTimeLimit);

// Starts `encoderProgram -i path` and reads what it prints.
std::unique_ptr<MediaProber> makeEncoderMediaProber(const std::string& encoderProgram);

// Why `path` must not be opened for probing (a FIFO or a device would block, a socket cannot be
// opened, a folder holds no sound), or nothing when it is a readable file.
std::optional<std::string> unprobeableReason(const std::string& path);

// The duration as the file list shows it, e.g. " 00:03:25": a blank, then hours, minutes and
// seconds, rounded to hundredths as the encoder prints a duration and the hundredths cut off.
std::string durationText(double seconds);

// The whole seconds that durationText shows: a percentage counted from them matches the duration
// in the list.
std::int64_t shownDurationSeconds(double seconds);

}  // namespace core
