/*
 * Draws the built-in pictures through wxWidgets and compares the results with sizes written out
 * here, so a missing number, a broken SVG text or a wrong size shows up.
 */
#include "resources/resource_bitmap.h"

#include <gtest/gtest.h>

#include "resources/resource_ids.h"

namespace {

TEST(ResourceBitmap, EveryImageIsDrawnAtItsOwnSize) {
  // These sizes repeat the ones in resourceImage, so a resized picture needs both changed; a new
  // one is untested until it has a row.
  const std::pair<int, wxSize> images[] = {{IDR_MAINFRAME, {64, 64}},
                                           {IDI_ADD_FILES, {32, 32}},
                                           {IDI_CLOSE, {32, 32}},
                                           {IDI_CONVERT, {32, 32}},
                                           {IDI_ABOUT, {32, 32}},
                                           {IDI_HOME_PAGE, {32, 32}},
                                           {IDI_REMOVE, {32, 32}},
                                           {IDI_STOP, {32, 32}},
                                           {IDB_AUDIO_PICTURE, {75, 75}},
                                           {IDB_VIDEO_PICTURE, {75, 75}},
                                           {IDB_AUDIO_SWITCH_ON, {139, 21}},
                                           {IDB_AUDIO_SWITCH_OFF, {139, 21}},
                                           {IDB_VIDEO_SWITCH_ON, {139, 21}},
                                           {IDB_VIDEO_SWITCH_OFF, {139, 21}},
                                           {IDB_BROWSE, {22, 12}},
                                           {IDB_OPEN_FOLDER, {23, 19}}};
  for (const auto& [number, size] : images) {
    const wxBitmapBundle bundle = resourceBitmap(number);
    // Stops at a bad bundle, since there is no bitmap to measure; the number tells which row
    // failed.
    ASSERT_TRUE(bundle.IsOk()) << number;
    const wxBitmap bitmap = bundle.GetBitmap(wxDefaultSize);
    EXPECT_EQ(bitmap.GetSize(), size) << number;
  }
}

TEST(ResourceBitmap, UnknownNumberGivesNoImage) {
  // Both overloads do their own lookup, so both are tried.
  EXPECT_FALSE(resourceBitmap(9999).IsOk());
  EXPECT_FALSE(resourceBitmap(9999, wxSize(32, 32)).IsOk());
}

TEST(ResourceBitmap, ProgramIconComesAtTheUsualSizes) {
  const wxIconBundle icons = resourceIconBundle(IDR_MAINFRAME);
  // FALLBACK_NONE accepts an exact size only; otherwise a neighbouring size could hide a missing
  // one.
  EXPECT_TRUE(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).IsOk());
  EXPECT_TRUE(icons.GetIcon(wxSize(64, 64), wxIconBundle::FALLBACK_NONE).IsOk());
}

}  // namespace
