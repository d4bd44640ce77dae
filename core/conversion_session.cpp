/*
 * Keeps one piece of output text that every method here reads or changes under the same lock, so a
 * caller gets a whole copy and never text caught halfway through a change.
 */
#include "core/conversion_session.h"

#include "core/text.h"

namespace core {

void ConversionSession::replaceLatestOutput(std::string_view chunk) {
  std::lock_guard lock(latestOutputLock_);
  latestOutput_.assign(chunk);
}

bool ConversionSession::trimLatestOutput() {
  std::lock_guard lock(latestOutputLock_);
  latestOutput_ = trim(latestOutput_);
  return !latestOutput_.empty();
}

std::string ConversionSession::latestOutput() const {
  std::lock_guard lock(latestOutputLock_);
  return latestOutput_;
}

void ConversionSession::clearLatestOutput() {
  std::lock_guard lock(latestOutputLock_);
  latestOutput_.clear();
}

}  // namespace core
