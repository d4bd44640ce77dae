#pragma once
// What the window says of a batch as a whole: its title while the batch runs, the notice at its
// end and the status line from its end on.

#include <string>

#include "appfiles/batch_texts.h"
#include "core/batch_event.h"
#include "core/batch_progress.h"

namespace ui {

// "Tarnvox Audio Converter - 3/40 - 12% - 4 min left"; without the time left before there is a
// rate to estimate it from.
std::string batchTitle(const core::BatchProgress& progress, const appfiles::BatchTexts& texts);

// "40 files converted, 2 failed", "1 file converted", or their Chinese.
std::string batchEndNotice(const core::BatchProgress& progress, const appfiles::BatchTexts& texts);

// "24 converted, 1 failed, 0 skipped in 1 min 12 s", with ", 1 ended early" when sources ended
// before their stated length, after "Stopped: " when the user stopped the batch. As tarnvox-convert
// counts them, failed rows include those the probe could not read (they show ERROR), and skipped
// ones those whose output existed and those stopped part-way.
std::string batchEndSummary(const core::BatchCounts& counts, double seconds, bool stopped,
                            const appfiles::StatusLineTexts& texts);

// The time a batch took in whole seconds: "12 s", "1 min 12 s", "2 h 5 min".
std::string batchTookText(double seconds, const appfiles::StatusLineTexts& texts);

}  // namespace ui
