#include "core/encoder_runner.h"

#include <chrono>

#include "core/encoder_command.h"
#include "core/encoder_workers.h"

namespace core {

EncoderRun::EncoderRun(const std::vector<std::string>& arguments) {
  std::shared_ptr<EncoderWorkers> workers = encoderWorkers();
  if (workers && workers->takes(arguments)) {
    // An idle worker may have been ended meanwhile (it was stopped from outside): the next one is
    // tried, or a new one.
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      std::unique_ptr<EncoderWorker> worker = workers->take();
      if (!worker) break;
      if (worker->send(arguments)) {
        workers_ = std::move(workers);
        worker_ = std::move(worker);
        return;
      }
    }
  }
  child_ = platform::ChildProcess::start(arguments, &startError_);
}

EncoderRun::EncoderRun(EncoderRun&&) = default;

EncoderRun::~EncoderRun() {
  if (worker_ && jobStatus_) workers_->giveBack(std::move(worker_));
}

std::uint32_t EncoderRun::processId() const {
  if (worker_) return worker_->processId();
  return child_ ? child_->id() : 0;
}

void EncoderRun::readOutput(const std::function<void(std::string_view chunk)>& onChunk) {
  if (worker_) {
    if (!jobStatus_) jobStatus_ = worker_->readJob(onChunk);
    return;
  }
  if (!child_) return;
  char buffer[kChunkSize];
  while (std::size_t count = child_->read(buffer, sizeof buffer)) {
    onChunk(std::string_view(buffer, count));
  }
}

EncoderOutcome EncoderRun::finish() {
  EncoderOutcome outcome;
  outcome.started = started();
  outcome.startError = startError_;
  if (worker_) {
    if (!jobStatus_) jobStatus_ = worker_->readJob([](std::string_view) {});
    if (jobStatus_) {
      outcome.status = {.exited = true, .code = *jobStatus_};
    } else {
      outcome.status = worker_->ended();
    }
  } else if (child_) {
    outcome.status = child_->wait();
  }
  return outcome;
}

EncoderRun startEncoder(const std::vector<std::string>& arguments) {
  return EncoderRun(arguments);
}

std::string probeMediaInfo(const std::string& program, const std::string& inputPath,
                           const std::function<void(std::uint32_t processId)>& started) {
  EncoderRun run(probeArguments(program, inputPath));
  if (started) started(run.processId());
  std::string output;
  run.readOutput([&output](std::string_view chunk) { output.append(chunk); });
  run.finish();
  return output;
}

void stopEncoderProcess(std::uint32_t processId) {
  platform::stopChild(processId, std::chrono::milliseconds(50));
}

}  // namespace core
