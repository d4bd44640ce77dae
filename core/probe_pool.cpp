#include "core/probe_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace core {

struct ProbePool::Shared {
  struct Request {
    ProbeId id;
    std::string path;
  };
  // What one worker is probing.
  struct Running {
    ProbeId id = 0;
    bool cancelled = false;
  };

  Shared(std::shared_ptr<const MediaProber> prober, AnswerCallback onAnswer, int workerCount)
      : prober(std::move(prober)), onAnswer(std::move(onAnswer)), running(workerCount) {}

  void work(std::size_t slot);
  std::optional<Request> take(std::size_t slot);
  void deliver(std::size_t slot, ProbeAnswer answer);

  const std::shared_ptr<const MediaProber> prober;

  // Held while an answer is delivered, so that cancel() and shutdown() can promise that no
  // answer they drop is still on its way. Recursive: the callback may cancel.
  std::recursive_mutex delivery;
  AnswerCallback onAnswer;  // guarded by `delivery`

  std::mutex mutex;  // guards everything below; taken after `delivery`, never before
  std::condition_variable wake;
  std::deque<Request> queue;
  std::vector<std::optional<Running>> running;  // by worker
  bool stopping = false;
};

void ProbePool::Shared::work(std::size_t slot) {
  while (std::optional<Request> request = take(slot)) {
    MediaProbe probe = prober->probe(request->path);
    deliver(slot, {request->id, std::move(request->path), std::move(probe)});
  }
}

std::optional<ProbePool::Shared::Request> ProbePool::Shared::take(std::size_t slot) {
  std::unique_lock lock(mutex);
  wake.wait(lock, [this] { return stopping || !queue.empty(); });
  if (stopping) return std::nullopt;
  Request request = std::move(queue.front());
  queue.pop_front();
  running[slot] = Running{request.id, false};
  return request;
}

void ProbePool::Shared::deliver(std::size_t slot, ProbeAnswer answer) {
  std::lock_guard deliveryLock(delivery);
  bool wanted;
  {
    std::lock_guard lock(mutex);
    wanted = !stopping && !running[slot]->cancelled;
    running[slot].reset();
  }
  if (wanted) onAnswer(answer);
}

ProbePool::ProbePool(std::shared_ptr<const MediaProber> prober, AnswerCallback onAnswer,
                     int workerCount)
    : shared_(std::make_shared<Shared>(std::move(prober), std::move(onAnswer),
                                       std::max(workerCount, 1))) {
  for (std::size_t slot = 0; slot < shared_->running.size(); ++slot) {
    // Each worker keeps the shared state alive, in case it outlives the pool.
    workers_.emplace_back([shared = shared_, slot] { shared->work(slot); });
  }
}

ProbePool::~ProbePool() {
  shutdown();
}

int ProbePool::defaultWorkerCount() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void ProbePool::submit(ProbeId id, std::string path) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopping) return;
    shared_->queue.push_back({id, std::move(path)});
  }
  shared_->wake.notify_one();
}

void ProbePool::cancel(ProbeId id) {
  std::lock_guard deliveryLock(shared_->delivery);
  std::lock_guard lock(shared_->mutex);
  std::erase_if(shared_->queue, [id](const Shared::Request& request) { return request.id == id; });
  for (auto& running : shared_->running) {
    if (running && running->id == id) running->cancelled = true;
  }
}

void ProbePool::cancelAll() {
  std::lock_guard deliveryLock(shared_->delivery);
  std::lock_guard lock(shared_->mutex);
  shared_->queue.clear();
  for (auto& running : shared_->running) {
    if (running) running->cancelled = true;
  }
}

void ProbePool::shutdown() {
  if (workers_.empty()) return;
  std::vector<bool> busy;
  {
    std::lock_guard deliveryLock(shared_->delivery);
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
    for (const auto& running : shared_->running) busy.push_back(running.has_value());
    // What the callback holds (a window, say) is let go now, not when the last worker ends.
    shared_->onAnswer = nullptr;
  }
  shared_->wake.notify_all();
  // An idle worker sees `stopping` and ends at once; a busy one may be stuck for good.
  for (std::size_t slot = 0; slot < workers_.size(); ++slot) {
    if (busy[slot]) {
      workers_[slot].detach();
    } else {
      workers_[slot].join();
    }
  }
  workers_.clear();
}

}  // namespace core
