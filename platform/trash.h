#pragma once
// The desktop's Trash (the Recycle Bin on Windows): a file moved there can be restored by the user
// from the file manager, so a program that removes the user's own files puts them there instead of
// deleting them.

#include <optional>
#include <string>

namespace platform {

// Moves the file at `path` to the user's Trash with what the desktop needs to put it back (its
// old place and the time). A link goes itself, not the file it leads to. The file is moved, never
// copied and deleted; where no Trash on the file's own file system can take it, it stays. Nothing
// once it is in the Trash, else the reason it stayed where it was.
std::optional<std::string> moveToTrash(const std::string& path);

}  // namespace platform
