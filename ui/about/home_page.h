#pragma once

namespace ui {

// The vendor's home page.
inline constexpr const char* kHomePageAddress = "https://www.tarnvox.com/";

// Opens the home page in the default browser; a browser that cannot be started is not reported.
void openHomePage();

}  // namespace ui
