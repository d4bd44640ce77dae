#include "core/file_conversion.h"

#include "core/encoder_command.h"
#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "platform/files.h"
#include "platform/process.h"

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

std::string reasonFor(const EncoderOutcome& outcome, const OutputTail& tail,
                      const std::string& encoderProgram) {
  if (!outcome.started) {
    return encoderIsMissing(encoderProgram) ? std::string(kEncoderNotFound) : outcome.startError;
  }
  // Killed, its last lines are whatever it had printed before: they are not its reason.
  if (!outcome.status.exited)
    return "the encoder was ended by signal " + std::to_string(outcome.status.signal);
  if (std::optional<std::string> writeFailure = writeFailureFromOutput(tail.text()))
    return "cannot write the output: " + *writeFailure;
  if (outcome.status.code == 0) return "the encoder wrote no output";
  std::string reason = failureReasonFromOutput(tail.text());
  if (!reason.empty()) return reason;
  return "the encoder ended with status " + std::to_string(outcome.status.code);
}

}  // namespace

bool encoderIsMissing(const std::string& encoderProgram) {
  return !platform::findProgram(encoderProgram);
}

FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const OutputTarget& target,
                                 const FileConversionHooks& hooks) {
  auto stopRequested = [&hooks] { return hooks.stopRequested && hooks.stopRequested(); };
  FileConversionResult result;
  // A FIFO or a device could keep the encoder waiting for good.
  if (platform::isSpecialFile(inputPath)) {
    result.failureReason = kNotRegularFile;
    return result;
  }
  OutputClaim claim =
      target.reservations.claim(target.folder, inputPath, preset.extension, target.preferredPath);
  if (!claim.output) {
    result.failureReason = claim.error;
    return result;
  }
  ReservedOutput& output = *claim.output;
  result.outputPath = output.path();
  if (hooks.outputChosen) hooks.outputChosen(output.path(), output.partialPath());

  EncoderRun run = startEncoder(commandArguments(
      preset.commandTemplate,
      {encoderProgram, encoderPathArgument(inputPath), encoderPathArgument(output.partialPath())}));
  if (hooks.started) hooks.started(run.processId());
  if (stopRequested()) stopEncoderProcess(run.processId());

  OutputTail tail;
  run.readOutput([&](std::string_view chunk) {
    if (hooks.output) hooks.output(chunk);
    tail.append(chunk);
  });
  EncoderOutcome outcome = run.finish();

  // ffmpeg can end with status 0 after a failed write (a full disk with OGG), and an encoder that
  // wrote nothing has converted nothing.
  bool wroteAll = outcome.succeeded() && !writeFailureFromOutput(tail.text()) &&
                  platform::fileSize(output.partialPath()).value_or(0) > 0;
  if (wroteAll) {
    std::string error;
    if (!output.keep(&error)) {
      result.failureReason = error;
      return result;
    }
    result.end = FileConversionEnd::Converted;
    result.outputSize = platform::fileSize(output.path()).value_or(0);
    return result;
  }
  output.release();
  if (stopRequested()) {
    result.end = FileConversionEnd::Stopped;
  } else {
    result.failureReason = reasonFor(outcome, tail, encoderProgram);
  }
  return result;
}

}  // namespace core
