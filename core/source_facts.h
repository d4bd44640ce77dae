#pragma once
// What a conversion needs to know of its input, besides its path, to carry its tags and cover
// over: where the tags lie and which streams are cover pictures.

#include <string_view>
#include <vector>

namespace core {

struct SourceFacts {
  // The file itself holds no tags and its first audio stream does, as in Ogg Vorbis and Opus
  // files: the tags are then taken from that stream.
  bool tagsOnAudioStream = false;
  // The input's stream numbers of its cover pictures (attached PNG or JPEG pictures, which every
  // target that holds a cover takes as they are), in stream order.
  std::vector<int> coverStreams;
  // Cover pictures larger than kCoverByteLimit, which no output takes (only the in-process probe
  // learns a picture's size; the others list every cover above).
  std::vector<int> oversizeCoverStreams = {};

  bool operator==(const SourceFacts&) const = default;
};

// Reads the facts from the encoder's description of an input (what `ffmpeg -i FILE` prints).
SourceFacts sourceFactsFromMediaInfo(std::string_view mediaInfo);

}  // namespace core
