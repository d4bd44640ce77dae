#include "core/file_conversion.h"

#include <memory>

#include "core/amr_nb_encoder.h"
#include "core/amr_nb_file.h"
#include "core/encoder_capabilities.h"
#include "core/encoder_command.h"
#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "platform/files.h"

namespace core {
namespace {

// The last bytes of an encoder's output, enough to find its reason for failing.
class OutputTail {
 public:
  void append(std::string_view chunk) {
    text_.append(chunk);
    if (text_.size() > kKeep) text_.erase(0, text_.size() - kKeep);
  }
  const std::string& text() const { return text_; }

 private:
  static constexpr std::size_t kKeep = 8192;
  std::string text_;
};

std::string reasonFor(const EncoderOutcome& outcome, const OutputTail& tail) {
  if (!outcome.started) return outcome.startError;
  std::string reason = failureReasonFromOutput(tail.text());
  if (!reason.empty()) return reason;
  if (outcome.status.exited)
    return "the encoder ended with status " + std::to_string(outcome.status.code);
  return "the encoder was ended by signal " + std::to_string(outcome.status.signal);
}

}  // namespace

namespace {

// One run of the encoder that writes `outputPath`, under the failure rules above.
FileConversionResult runConversion(const std::vector<std::string>& arguments,
                                   const std::string& outputPath,
                                   const FileConversionHooks& hooks) {
  auto stopRequested = [&hooks] { return hooks.stopRequested && hooks.stopRequested(); };

  EncoderRun run = startEncoder(arguments);
  if (hooks.started) hooks.started(run.processId());
  if (stopRequested()) stopEncoderProcess(run.processId());

  OutputTail tail;
  run.readOutput([&](std::string_view chunk) {
    if (hooks.output) hooks.output(chunk);
    tail.append(chunk);
  });
  EncoderOutcome outcome = run.finish();

  FileConversionResult result;
  if (outcome.succeeded() && platform::pathExists(outputPath)) {
    result.end = FileConversionEnd::Converted;
    result.outputSize = platform::fileSize(outputPath).value_or(0);
    return result;
  }
  platform::removeFile(outputPath);
  if (stopRequested()) {
    result.end = FileConversionEnd::Stopped;
  } else {
    result.end = FileConversionEnd::Failed;
    result.failureReason = reasonFor(outcome, tail);
  }
  return result;
}

bool needsOwnAmrNbEncoder(const std::string& encoderProgram, const FormatPreset& preset) {
  return preset.audioCodec == kAmrNbCodec && !encoderHasCodec(encoderProgram, kAmrNbCodec);
}

// The encoder program decodes; the frames are encoded here.
FileConversionResult convertWithOwnAmrNbEncoder(const std::string& encoderProgram,
                                                const std::string& inputPath,
                                                const std::string& outputPath,
                                                const FileConversionHooks& hooks) {
  std::string samplesPath = amrNbSamplesPathFor(outputPath);
  FileConversionResult result =
      runConversion(amrNbPcmArguments(encoderProgram, inputPath, samplesPath), samplesPath, hooks);
  if (result.end == FileConversionEnd::Converted) {
    std::string error;
    std::unique_ptr<AmrNbFrameEncoder> encoder = createAmrNbFrameEncoder(&error);
    AmrNbFileResult written =
        encoder ? writeAmrNbFile(samplesPath, outputPath, *encoder, hooks.stopRequested)
                : AmrNbFileResult{AmrNbFileEnd::Failed, error};
    result = FileConversionResult{};
    switch (written.end) {
      case AmrNbFileEnd::Written:
        result.end = FileConversionEnd::Converted;
        result.outputSize = platform::fileSize(outputPath).value_or(0);
        break;
      case AmrNbFileEnd::Stopped:
        result.end = FileConversionEnd::Stopped;
        break;
      case AmrNbFileEnd::Failed:
        result.end = FileConversionEnd::Failed;
        result.failureReason = written.failureReason;
        break;
    }
  }
  platform::removeFile(samplesPath);
  if (result.end != FileConversionEnd::Converted) platform::removeFile(outputPath);
  return result;
}

}  // namespace

FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const std::string& outputPath,
                                 const SourceFacts& facts, const FileConversionHooks& hooks) {
  if (needsOwnAmrNbEncoder(encoderProgram, preset))
    return convertWithOwnAmrNbEncoder(encoderProgram, inputPath, outputPath, hooks);
  return runConversion(conversionArguments(encoderProgram, preset, inputPath, outputPath, facts),
                       outputPath, hooks);
}

FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const std::string& outputPath,
                                 const FileConversionHooks& hooks) {
  SourceFacts facts;
  if (preset.keeps != KeptMetadata::None)
    facts = sourceFactsFromMediaInfo(probeMediaInfo(encoderProgram, inputPath));
  return convertFile(encoderProgram, preset, inputPath, outputPath, facts, hooks);
}

std::string amrNbSamplesPathFor(const std::string& outputPath) {
  std::size_t slash = outputPath.find_last_of('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return outputPath.substr(0, nameStart) + "." + outputPath.substr(nameStart) + ".pcm";
}

}  // namespace core
