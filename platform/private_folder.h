#pragma once
// A folder that only this user can reach: what other users must neither read nor put in place
// lives there (the channel by which a second start reaches the running window).

#include <optional>
#include <string>

namespace platform {

// Why `path` is not a private folder, or nothing when it is one: a folder itself (not a link to
// one), owned by this user, that no other user may list, enter or change.
std::optional<std::string> privateFolderProblem(const std::string& path);

// Makes the folder at `path` (its parent must exist) private to this user when it is missing;
// then, or when it was there already, why it is not a private folder, or nothing when it is.
// A folder that someone else made, or that others may enter, is left as it is and refused.
std::optional<std::string> makePrivateFolder(const std::string& path);

}  // namespace platform
