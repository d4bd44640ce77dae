#include "core/file_conversion.h"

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

FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const std::string& outputPath,
                                 const FileConversionHooks& hooks) {
  auto stopRequested = [&hooks] { return hooks.stopRequested && hooks.stopRequested(); };

  EncoderRun run = startEncoder(commandArguments(
      preset.commandTemplate,
      {encoderProgram, encoderPathArgument(inputPath), encoderPathArgument(outputPath)}));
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

}  // namespace core
