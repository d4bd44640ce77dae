#pragma once
// The user's standard folders.

#include <string>

namespace platform {

// The user's home folder: $HOME, else the one the user database gives; empty when neither does.
std::string homeFolder();

// The user's documents folder, without a trailing separator: XDG_DOCUMENTS_DIR of the user's
// user-dirs.dirs when it names one, else $HOME/Documents. The folder need not exist yet.
std::string documentsFolder();

}  // namespace platform
