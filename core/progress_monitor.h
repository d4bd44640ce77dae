#pragma once
// The progress monitor: on every tick of the front's timer, the latest chunk of each running
// encoder's output becomes that row's Progress event: its percentage, the seconds reached and the
// output's size so far.

#include <vector>

#include "core/batch_event.h"
#include "core/conversion_batch.h"

namespace core {

std::vector<BatchEvent> progressEvents(const std::vector<RunningRowOutput>& outputs);

}  // namespace core
