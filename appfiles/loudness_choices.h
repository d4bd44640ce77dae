#pragma once
// The loudness choices of the Active menu and their home in options.ini: [Options] ReplayGain=1
// or 0 (core::BatchSettings::writeReplayGain) and Normalize=1 or 0
// (core::BatchSettings::normalizeLoudness). Both are off when none is stored, so files written
// before the keys read as they did, and when the value is not "1".

#include "appfiles/application_files.h"

namespace appfiles {

bool readReplayGain(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeReplayGain(const ApplicationFiles& files, bool write);

bool readNormalize(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeNormalize(const ApplicationFiles& files, bool normalize);

}  // namespace appfiles
