#pragma once
// What the window says of a batch as a whole: its title while the batch runs, and the notice at
// its end.

#include <string>

#include "appfiles/batch_texts.h"
#include "core/batch_progress.h"

namespace ui {

// "Tarnvox Audio Converter - 3/40 - 12% - 4 min left"; without the time left before there is a
// rate to estimate it from.
std::string batchTitle(const core::BatchProgress& progress, const appfiles::BatchTexts& texts);

// "40 files converted, 2 failed", "1 file converted", or their Chinese.
std::string batchEndNotice(const core::BatchProgress& progress, const appfiles::BatchTexts& texts);

}  // namespace ui
