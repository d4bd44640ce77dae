#pragma once
// Which encoder converts the audio presets, as options.ini keeps it: [Options] Encoder=worker (the
// long-lived encoder worker, the default) or Encoder=ffmpeg (one run of ffmpeg per file).

#include "appfiles/application_files.h"

namespace appfiles {

enum class StoredEncoder { Worker, Ffmpeg };

// Worker when none is stored or the value is not "ffmpeg".
StoredEncoder readStoredEncoder(const ApplicationFiles& files);

}  // namespace appfiles
