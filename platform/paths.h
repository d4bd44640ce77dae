#pragma once
// Taking paths apart and putting them together. Only this file's system-specific half knows which
// character separates a folder from what is in it, so that code above it never spells one.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The separator this system writes between a folder and a name.
char pathSeparator();

// True for a character this system reads as a separator.
bool isPathSeparator(char c);

// Whether this system's users expect lower-case file extensions (".mp3") of new files; where they
// do not, the program keeps the extensions as its own tables spell them.
bool lowerCaseExtensionsAreCustomary();

// True when `path` names its place from the file system's root, not from the current folder.
bool isAbsolutePath(std::string_view path);

// The part after the last separator: "/music/live.set.wav" gives "live.set.wav", a path ending
// with a separator gives "".
std::string fileNameOf(std::string_view path);

// Everything up to and with the last separator: "/music/a.wav" gives "/music/", "a.wav" gives "".
std::string folderOf(std::string_view path);

// The file name's last dot and what follows it: "/music/live.set.wav" gives ".wav". A name
// without a dot, or whose only dot starts it (".hidden"), has none.
std::string extensionOf(std::string_view path);

// True when `text` ends with a separator.
bool endsWithSeparator(std::string_view text);

// `folder` with a separator at its end, as names are appended to it; "" stays "".
std::string withTrailingSeparator(std::string_view folder);

// `path` without separators at its end; the root keeps its one separator.
std::string withoutTrailingSeparators(std::string_view path);

// `name` inside `folder`, with one separator between them; an empty folder gives `name` alone.
std::string joinPath(std::string_view folder, std::string_view name);

// What follows `folder` in `path`, without the separators between them: "Artist/a.wav" for
// "/music/Artist/a.wav" below "/music" or "/music/". None when `path` is not spelt inside
// `folder` (links and ".." are not followed) or names `folder` itself.
std::optional<std::string> pathBelow(std::string_view folder, std::string_view path);

// `path` with a leading "~", alone or before a separator, read as `home`, as a shell reads it.
// Any other path, and every path when `home` is empty, stays as it is; so does "~name", since
// another user's home is not this program's to look up.
std::string withHomeExpanded(std::string_view path, std::string_view home);

// `path` without its "." steps ("/music/./a" gives "/music/a", "/music/." gives "/music"); ".."
// steps stay, since through a link they do not lead where cutting the text would.
std::string withoutCurrentFolderSteps(std::string_view path);

// `path` made absolute against the current folder, its bytes otherwise kept ("." and ".." stay).
std::string absolutePath(const std::string& path);

}  // namespace platform
