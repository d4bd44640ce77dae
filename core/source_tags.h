#pragma once
// The tags of a source that output names can be made of, as the probe read them.

#include <map>
#include <string>
#include <string_view>

namespace core {

// Tag values by the library's lower-case key ("artist", "album_artist", "album", "track", "disc",
// "title", "date", "year", "genre"); a key the file lacks is absent.
using SourceTags = std::map<std::string, std::string>;

// True for the keys above: a probe keeps only those.
inline bool isNamingTag(std::string_view key) {
  for (std::string_view naming :
       {"artist", "album_artist", "album", "track", "disc", "title", "date", "year", "genre"}) {
    if (key == naming) return true;
  }
  return false;
}

}  // namespace core
