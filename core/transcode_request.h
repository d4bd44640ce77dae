#pragma once
// What one run of the encoder program is asked to do, read from its argument vector, for the
// conversion in this process. Only the options the audio presets use are read; anything else is
// refused, so that such a run goes to the encoder program itself.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace core {

struct TranscodeRequest {
  // The second input: a metadata file or a single picture, read by the named reader.
  struct AddedInput {
    std::string reader;  // "ffmetadata", "jpeg_pipe" or "png_pipe"
    std::string path;
  };
  enum class AudioSource {
    Automatic,       // the stream ffmpeg would pick by itself
    FirstAudio,      // -map 0:a:0
    FilterGraphPad,  // -map [label], the pad of -filter_complex
  };
  // Where -map_metadata takes tags from.
  enum class TagSource { FirstInput, SecondInput, FirstAudioStream };

  std::string inputPath;
  std::optional<AddedInput> added;
  AudioSource audio = AudioSource::Automatic;
  std::string filterGraph;            // -filter_complex, reading [0:a:0]
  std::string graphPad;               // the label the audio is taken from, without brackets
  std::vector<int> copiedStreams;     // -map 0:N: the first input's streams copied as they are
  bool copiesAddedPicture = false;    // -map 1:0
  bool attachedPicture = false;       // -disposition:v attached_pic
  std::vector<TagSource> tagSources;  // empty: the tags ffmpeg copies by itself

  std::string muxer;
  std::string audioEncoder;  // empty: the muxer's own
  std::optional<int> sampleRate;
  std::optional<int> channels;
  std::optional<double> quality;                                    // -q:a
  std::vector<std::pair<std::string, std::string>> encoderOptions;  // -b:a and private options
  std::vector<std::pair<std::string, std::string>> muxerOptions;
  std::string outputPath;
};

// The request, or why the conversion in this process does not take these arguments
// (arguments[0], the program, is ignored).
std::variant<TranscodeRequest, std::string> readTranscodeRequest(
    const std::vector<std::string>& arguments);

}  // namespace core
