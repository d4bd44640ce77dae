#pragma once
// The interface's English texts built into the program, for any text a language file lacks or
// leaves empty: the window never shows an empty label or menu item.

#include <string_view>

namespace appfiles {

// The English text of `key` in `section`, as English.ini ships it; empty for an unknown key.
std::string_view builtinEnglishText(std::string_view section, std::string_view key);

}  // namespace appfiles
