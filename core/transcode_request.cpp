/*
 * Turns an ffmpeg-style argument vector into a TranscodeRequest, or into a sentence saying why it
 * is refused. One pass walks the words: inputs and their readers are settled in the loop, while
 * options about the output go on to readOutputOption and readMap, which fill the shared request_.
 * The options seen and the mapped_ flag are gathered along the way, because rules that span
 * several options can be judged by finish only after the last word. The first refusal ends the
 * reading.
 */
#include "core/transcode_request.h"

#include <charconv>
#include <cstdlib>
#include <set>
#include <string_view>

namespace core {
namespace {

// The number must fill the whole text: "44100" gives 44100, while "2k" stops at the k and is
// refused. Empty text and a number too large for int come back from from_chars as errors. Zero
// passes, because stream 0 can be mapped.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<double> realNumber(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod leaves end at the first character it cannot use, so "2x" is refused. For empty text end
  // already stands on the terminator, hence the separate test.
  if (text.empty() || *end != '\0') return std::nullopt;
  return value;
}

// "[label]" to "label"; empty when the text is not one label.
std::string padLabel(std::string_view text) {
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') return {};
  std::string_view label = text.substr(1, text.size() - 2);
  // "[a][b]" passes the test of its outer brackets and leaves "a][b"; the inner brackets show that
  // it is two labels.
  if (label.find_first_of("[]") != std::string_view::npos) return {};
  return std::string(label);
}

// Good for one read() per object, since finish moves request_ out and seen_ and mapped_ are not
// reset. The arguments are held by reference and must outlive the reader.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  std::variant<TranscodeRequest, std::string> read() {
    // The output path comes last; everything before it is options and inputs.
    if (arguments_.size() < 4) return std::string("no input and output are given");
    request_.outputPath = arguments_.back();
    const std::size_t end = arguments_.size() - 1;
    std::string nextInputReader;
    int inputs = 0;
    for (std::size_t at = 1; at < end; ++at) {
      const std::string& option = arguments_[at];
      if (option == "-y") continue;
      if (option == "-vn") {
        if (inputs == 0 || !seen_.insert(option).second) return std::string("-vn is misplaced");
        continue;
      }
      // end is the index of the output path, so this keeps the last option from swallowing that
      // path as its value.
      if (at + 1 >= end) return "the option " + option + " has no value or is not taken";
      const std::string& value = arguments_[++at];
      if (option == "-i") {
        if (inputs == 0 && nextInputReader.empty()) {
          request_.inputPath = value;
        } else if (inputs == 1 &&
                   (nextInputReader == "ffmetadata" || nextInputReader == "jpeg_pipe" ||
                    nextInputReader == "png_pipe")) {
          request_.added = TranscodeRequest::AddedInput{nextInputReader, value};
        } else {
          return std::string("only one media input and one tag or picture file are taken");
        }
        ++inputs;
        nextInputReader.clear();
        continue;
      }
      // "-f X" just before an input names that input's reader.
      if (option == "-f" && at + 1 < end && arguments_[at + 1] == "-i") {
        nextInputReader = value;
        continue;
      }
      if (inputs == 0) return "the input option " + option + " is not taken";
      if (std::optional<std::string> refusal = readOutputOption(option, value)) return *refusal;
    }
    if (inputs == 0) return std::string("no input is given");
    return finish();
  }

 private:
  std::optional<std::string> readOutputOption(const std::string& option, const std::string& value) {
    // The insert runs first, so options that may repeat are recorded too. finish later looks up
    // -c:v and -vcodec in the same set.
    if (!seen_.insert(option).second && option != "-map" && option != "-map_metadata")
      return "the option " + option + " is given twice";
    if (option == "-f") {
      request_.muxer = value;
    } else if (option == "-map") {
      return readMap(value);
    } else if (option == "-map_metadata") {
      if (value == "0") {
        request_.tagSources.push_back(TranscodeRequest::TagSource::FirstInput);
      } else if (value == "1") {
        request_.tagSources.push_back(TranscodeRequest::TagSource::SecondInput);
      } else if (value == "0:s:a:0") {
        request_.tagSources.push_back(TranscodeRequest::TagSource::FirstAudioStream);
      } else {
        return "the tag source " + value + " is not taken";
      }
    } else if (option == "-ar" || option == "-ac") {
      std::optional<int> number = wholeNumber(value);
      // wholeNumber lets zero through, which is no usable rate or channel count, so it is turned
      // away here.
      if (!number || *number == 0) return "the value " + value + " of " + option + " is not taken";
      (option == "-ar" ? request_.sampleRate : request_.channels) = number;
    } else if (option == "-ab" || option == "-b:a") {
      request_.encoderOptions.emplace_back("b", value);
    } else if (option == "-q:a" || option == "-aq") {
      request_.quality = realNumber(value);
      if (!request_.quality) return "the value " + value + " of " + option + " is not taken";
    } else if (option == "-compression_level" || option == "-vbr") {
      // substr(1) drops the dash: "-vbr" with "on" is stored as the pair "vbr" and "on".
      request_.encoderOptions.emplace_back(option.substr(1), value);
    } else if (option == "-acodec" || option == "-c:a") {
      request_.audioEncoder = value;
    } else if (option == "-c:v" || option == "-vcodec") {
      if (value != "copy") return "only pictures copied as they are are taken";
    } else if (option == "-disposition:v") {
      if (value != "attached_pic") return "the disposition " + value + " is not taken";
      request_.attachedPicture = true;
    } else if (option == "-id3v2_version" || option == "-write_id3v2" || option == "-movflags") {
      request_.muxerOptions.emplace_back(option.substr(1), value);
    } else if (option == "-filter_complex") {
      if (!value.starts_with("[0:a:0]")) return std::string("only a graph over 0:a:0 is taken");
      request_.filterGraph = value;
    } else {
      return "the option " + option + " is not taken";
    }
    return std::nullopt;
  }

  std::optional<std::string> readMap(const std::string& value) {
    // Must come before the "0:" branch, where "a:0" would fail as a number. "0:2" does reach that
    // branch and adds stream 2.
    if (value == "0:a:0") {
      request_.audio = TranscodeRequest::AudioSource::FirstAudio;
    } else if (value == "1:0") {
      request_.copiesAddedPicture = true;
    } else if (std::string label = padLabel(value); !label.empty()) {
      request_.audio = TranscodeRequest::AudioSource::FilterGraphPad;
      request_.graphPad = label;
    } else if (value.starts_with("0:")) {
      std::optional<int> stream = wholeNumber(std::string_view(value).substr(2));
      if (!stream) return "the map " + value + " is not taken";
      request_.copiedStreams.push_back(*stream);
    } else {
      return "the map " + value + " is not taken";
    }
    mapped_ = true;
    return std::nullopt;
  }

  std::variant<TranscodeRequest, std::string> finish() {
    using AudioSource = TranscodeRequest::AudioSource;
    if (request_.muxer.empty()) return std::string("no output format is named");
    if (!request_.outputPath.empty() && request_.outputPath.front() == '-')
      return std::string("the output is not a file");
    // Without a map, ffmpeg picks a video stream too; the presets that take no picture say -vn.
    if (!mapped_ && !seen_.count("-vn")) return std::string("streams are picked without -vn");
    if (mapped_ && request_.audio == AudioSource::Automatic)
      return std::string("no audio stream is mapped");
    // ffmpeg would drop mapped pictures under -vn.
    if (seen_.count("-vn") && (!request_.copiedStreams.empty() || request_.copiesAddedPicture))
      return std::string("-vn is given with pictures mapped");
    // The two sides must agree: a jpeg_pipe or png_pipe input needs -map 1:0, and -map 1:0 needs
    // such an input. An ffmetadata input counts as no picture, so mapping it is refused as well.
    if (request_.copiesAddedPicture != (request_.added && request_.added->reader != "ffmetadata"))
      return std::string("a picture file is given without its map");
    const bool picturesCopied = !request_.copiedStreams.empty() || request_.copiesAddedPicture;
    // Three things must hold together or not at all: a mapped picture, a video copy option and the
    // attached_pic disposition. A lone "-c:v copy" without a mapped picture is therefore refused
    // too.
    if (picturesCopied != (seen_.count("-c:v") + seen_.count("-vcodec") > 0) ||
        picturesCopied != request_.attachedPicture)
      return std::string("pictures are mapped without a copy as attached pictures");
    if (!request_.filterGraph.empty() &&
        (request_.audio != AudioSource::FilterGraphPad ||
         request_.filterGraph.find("[" + request_.graphPad + "]") == std::string::npos))
      return std::string("the filter graph's output is not mapped");
    if (request_.audio == AudioSource::FilterGraphPad && request_.filterGraph.empty())
      return std::string("a pad is mapped without a filter graph");
    // A member is not moved implicitly on return, so without std::move the whole request would be
    // copied.
    return std::move(request_);
  }

  const std::vector<std::string>& arguments_;
  TranscodeRequest request_;
  std::set<std::string> seen_;
  bool mapped_ = false;
};

}  // namespace

std::variant<TranscodeRequest, std::string> readTranscodeRequest(
    const std::vector<std::string>& arguments) {
  return ArgumentReader(arguments).read();
}

}  // namespace core
