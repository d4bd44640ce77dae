// The probe for builds without FFmpeg's library: the encoder program started with "-i", its
// printed description read back.
#include <sstream>
#include <vector>

#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "core/media_probe.h"
#include "core/source_facts.h"
#include "core/text.h"

namespace core {
namespace {

// A last line without a newline is still returned, and blank lines stay in the list as empty
// strings.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A blank line has no first character and gives npos, which is larger than any real indent;
// callers that compare with "less than" must rule it out.
std::size_t indentOf(const std::string& line) {
  return line.find_first_not_of(' ');
}

// "00:03:25.43" in seconds.
std::optional<double> clockSeconds(const std::string& clock) {
  int hours = 0, minutes = 0;
  double seconds = 0;
  // All three fields must be read, so "N/A" gives nothing rather than zero. "00:03:25.43" gives (0
  // * 60 + 3) * 60 + 25.43 = 205.43.
  if (std::sscanf(clock.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) != 3) return std::nullopt;
  return (hours * 60.0 + minutes) * 60.0 + seconds;
}

// The description reads:
//   Input #0, ogg, from 'a.ogg':
//     Metadata:                 <- the file's tags, indented by two
//       title : T
//     Duration: 00:00:03.00, start: 0.000000, bitrate: 23 kb/s
//     Stream #0:0: Audio: vorbis, 44100 Hz, mono, fltp, 80 kb/s
//       Metadata:               <- the stream's tags, indented by four
MediaProbe probeFromDescription(const std::string& description) {
  // One pass over the lines, with the indent telling whose block a "Metadata:" heading belongs to.
  // The flags remember what was seen, because the file's tags and the stream's can only be weighed
  // against each other at the end.
  MediaProbe probe;
  bool fileTags = false;
  bool inFirstAudio = false;
  bool firstAudioTags = false;
  for (const std::string& line : linesOf(description)) {
    std::size_t indent = indentOf(line);
    std::string content = trim(line);
    if (indent == 2 && content.starts_with("Duration: ")) {
      // Skips the ten characters of "Duration: " and stops at the comma: in "Duration:
      // 00:00:03.00, start" the comma is at 21, so 11 characters are taken.
      probe.durationSeconds = clockSeconds(content.substr(10, content.find(',') - 10));
    } else if (indent == 2 && content == "Metadata:") {
      fileTags = true;
    } else if (indent == 2 && content.starts_with("Stream #")) {
      bool audio = content.find(": Audio: ") != std::string::npos;
      // Must come before hasAudio is updated, or the first audio stream would already count as a
      // later one.
      inFirstAudio = audio && !probe.hasAudio;
      probe.hasAudio |= audio;
    } else if (indent == 4 && content == "Metadata:" && inFirstAudio) {
      firstAudioTags = true;
    } else if (indent != std::string::npos && indent < 4) {
      // Another line indented by less than four ends the stream's block, so a later "Metadata:" is
      // not credited to it. Blank lines do not end it.
      inFirstAudio = false;
    }
  }
  probe.tagsOnStream = !fileTags && firstAudioTags;
  // Cover numbers come from the parser shared with the conversion side; nothing else is taken from
  // its result here.
  probe.coverStreams = sourceFactsFromMediaInfo(description).coverStreams;
  return probe;
}

// The reason must not be empty, since readable() judges by that alone.
MediaProbe failed(std::string reason) {
  MediaProbe probe;
  probe.failureReason = std::move(reason);
  return probe;
}

class EncoderMediaProber : public MediaProber {
 public:
  explicit EncoderMediaProber(std::string program) : program_(std::move(program)) {}

  MediaProbe probe(const std::string& path) const override {
    // Comes before the program is started, which would itself hang on a named pipe.
    if (auto reason = unprobeableReason(path)) return failed(*reason);
    std::string output = probeMediaInfo(program_, path);
    if (output.empty()) return failed("no answer from the encoder " + program_);
    // The exit status would not help, as ffmpeg given an input and no output ends with an error
    // even for a good file. The "Input #0" heading shows that the file was opened.
    if (output.find("Input #0") == std::string::npos) {
      std::string reason = failureReasonFromOutput(output);
      // Falls back to a fixed text so that an unexplained failure is still reported as one.
      return failed(reason.empty() ? std::string(kUnknownFormat) : reason);
    }
    return probeFromDescription(output);
  }

 private:
  std::string program_;
};

}  // namespace

std::unique_ptr<MediaProber> makeEncoderMediaProber(const std::string& encoderProgram) {
  return std::make_unique<EncoderMediaProber>(encoderProgram);
}

}  // namespace core
