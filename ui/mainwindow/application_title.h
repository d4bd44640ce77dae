#pragma once

namespace ui {

// The program's name as the user sees it: the window caption and the caption of its messages.
inline constexpr const char* kApplicationTitle = "Tarnvox Audio Converter";

}  // namespace ui
