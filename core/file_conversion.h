#pragma once
// Converting one file with one run of the encoder, under the failure rules every front keeps: a
// run that fails or is stopped leaves nothing at the output path, and a failure carries the
// encoder's own reason.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/preset_catalogue.h"
#include "core/source_facts.h"

namespace core {

// What the caller follows of a run; each hook may be left empty.
struct FileConversionHooks {
  // The encoder's process id once it runs, 0 when it could not start.
  std::function<void(std::uint32_t processId)> started;
  // Each chunk of the encoder's output, exactly as read.
  std::function<void(std::string_view chunk)> output;
  // Whether the run is to stop: asked once the id is known (a stop that came before it found
  // nothing to stop) and again when the encoder has ended.
  std::function<bool()> stopRequested;
};

enum class FileConversionEnd { Converted, Failed, Stopped };

struct FileConversionResult {
  FileConversionEnd end = FileConversionEnd::Failed;
  std::uint64_t outputSize = 0;  // when converted
  std::string failureReason;     // when failed: the encoder's reason, or how it ended
};

// Runs the preset's argument vector for `inputPath` and `outputPath` (a name that was free, so
// whatever stands there after a failed or stopped run is that run's partial file). `facts`, from
// the caller's probe of the input, say how its tags and covers are carried over.
// The AMR row, where the encoder program has no AMR-NB encoder, has the program decode the input
// to a hidden raw sample file beside the output and encodes that itself; the sample file is
// removed in every case, and the hooks see the decoding run.
FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const std::string& outputPath,
                                 const SourceFacts& facts, const FileConversionHooks& hooks);

// The same for a caller that holds no facts of the input: for a preset that keeps tags or covers,
// they are read first from the encoder program's own probe of the input (one more short run).
FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const std::string& outputPath,
                                 const FileConversionHooks& hooks);

// The hidden raw sample file beside `outputPath` that the AMR row decodes into.
std::string amrNbSamplesPathFor(const std::string& outputPath);

}  // namespace core
