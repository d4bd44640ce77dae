#pragma once
// Adding tags to a finished file by copying its streams, in this process where the build has
// FFmpeg's library: starting the encoder program for it costs more than the copy itself.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {

// Whether this build has FFmpeg's library to copy with; without it the caller runs the encoder
// program instead.
bool canCopyTagsInProcess();

// Copies every stream of `inputPath` into `outputPath` (which it replaces) with `muxer`, keeping
// the file's and the streams' tags and adding `tags` to the file's. MP3 and AIFF get ID3v2.3. Ogg
// and Opus, whose cover the library reads as a picture stream that their muxer refuses, get it
// back as a picture comment. Nothing when done, else the reason (always, where
// canCopyTagsInProcess is false).
std::optional<std::string> copyWithTagsInProcess(
    const std::string& muxer, const std::string& inputPath, const std::string& outputPath,
    const std::vector<std::pair<std::string, std::string>>& tags);

}  // namespace core
