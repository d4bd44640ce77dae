#pragma once
// Runs of the encoder program: a conversion, read chunk by chunk as its output arrives, and the
// probe that asks it about an input file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace core {

class EncoderWorker;
class EncoderWorkers;

// How a run ended.
struct EncoderOutcome {
  bool started = false;
  std::string startError;  // the system's reason when it could not start
  platform::ExitStatus status;
  bool succeeded() const { return started && status.succeeded(); }
};

// One run of the encoder program's argument vector: by an encoder worker where one takes it
// (encoder_workers.h), else by a start of the program. The caller sees no difference.
class EncoderRun {
 public:
  static constexpr std::size_t kChunkSize = 4096;

  explicit EncoderRun(const std::vector<std::string>& arguments);
  EncoderRun(EncoderRun&&);
  // A worker whose job ended by itself goes back to the program's workers.
  ~EncoderRun();

  bool started() const { return child_ != nullptr || worker_ != nullptr; }
  // The process id of the encoder or of the worker running the job (stopping it stops the run),
  // 0 when it did not start.
  std::uint32_t processId() const;

  // Hands each read of at most kChunkSize bytes to `onChunk`, exactly as read, until the encoder
  // and everything that shares its output have ended (or it was stopped).
  void readOutput(const std::function<void(std::string_view chunk)>& onChunk);

  // Waits for the encoder to end.
  EncoderOutcome finish();

 private:
  std::string startError_;  // before child_, which fills it as it is built
  std::unique_ptr<platform::ChildProcess> child_;
  std::shared_ptr<EncoderWorkers> workers_;
  std::unique_ptr<EncoderWorker> worker_;
  std::optional<int> jobStatus_;  // once the worker has ended the job by itself
};

// Starts the encoder with the given argument vector.
EncoderRun startEncoder(const std::vector<std::string>& arguments);

// The whole console output of `program -i inputPath`; empty when the program cannot start.
// `started`, when given, learns the probe's process id (0 when it could not start), so that
// another thread can stop a probe that waits on its input for good.
std::string probeMediaInfo(const std::string& program, const std::string& inputPath,
                           const std::function<void(std::uint32_t processId)>& started = {});

// Stops the encoder with this id (started by this program): 50 ms to end by itself, then killed.
// 0, or any process this program did not start, is left alone.
void stopEncoderProcess(std::uint32_t processId);

}  // namespace core
