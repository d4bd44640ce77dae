#pragma once
// How many files a batch converts at the same time, as the user chose it under Active > Files at
// Once, and its home in options.ini ([Options] FilesAtOnce=1, 2, 4 or OnePerCore).

#include "appfiles/application_files.h"

namespace appfiles {

enum class FilesAtOnce { One, Two, Four, OnePerCore };

// The stored choice; One when none is stored or the value is not one of the four.
FilesAtOnce readFilesAtOnce(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeFilesAtOnce(const ApplicationFiles& files, FilesAtOnce choice);

// The number of files for `choice`; One per Core takes `hardwareThreads` (the count the system
// reports, 0 when it cannot tell), at least one.
int filesAtOnceCount(FilesAtOnce choice, unsigned hardwareThreads);

}  // namespace appfiles
