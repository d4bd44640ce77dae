#include "core/encoder_runner.h"

#include <chrono>
#include <mutex>
#include <set>

#include "core/encoder_command.h"
#include "core/encoder_workers.h"

namespace core {
namespace {

// The processes a stop was sent to. A worker whose job ended just as its stop was sent is ended
// with it rather than given the next job.
class StoppedProcesses {
 public:
  void add(std::uint32_t processId) {
    std::lock_guard lock(mutex_);
    stopped_.insert(processId);
  }
  // Whether a stop was sent to it, forgetting it: its process id can be another's later.
  bool take(std::uint32_t processId) {
    std::lock_guard lock(mutex_);
    return stopped_.erase(processId) > 0;
  }

 private:
  std::mutex mutex_;
  std::set<std::uint32_t> stopped_;
};

StoppedProcesses& stoppedProcesses() {
  static StoppedProcesses processes;
  return processes;
}

}  // namespace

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
  const std::uint32_t id = processId();
  const bool stopped = id != 0 && stoppedProcesses().take(id);
  if (worker_ && jobStatus_ && !stopped) workers_->giveBack(std::move(worker_));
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
  stoppedProcesses().add(processId);
  platform::stopChild(processId, std::chrono::milliseconds(50));
}

}  // namespace core
