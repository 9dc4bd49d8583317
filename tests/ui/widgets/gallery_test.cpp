/*
 * Drives the page of all widgets with clicks and drags and checks that painting only the changes
 * gives the same picture as painting everything, then builds and drops the page over and over to
 * see that no timer, animation or memory stays behind.
 */
#include "tests/ui/widgets/gallery.h"

#include <sanitizer/allocator_interface.h>

#include "tests/ui/widgets/widget_fixture.h"

namespace ui {
namespace {

using GalleryTest = WidgetTest;

TEST_F(GalleryTest, WhatIsPaintedChangeByChangeIsWhatAFullRepaintGives) {
  BuildGallery(Root());
  Settle();
  SaveScreenshot("gallery");
  Click({800, 124});
  Drag({178, 672}, {220, 600});
  Drag({90, 364}, {90, 320});
  MoveTo({960, 405});
  FinishAnimations();
  Click({800, 124});
  SaveScreenshot("gallery_in_use");
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(GalleryTest, BuildingAndDroppingItLeavesNothingBehind) {
  const auto buildAndDrop = [&](int times) {
    while (times-- > 0) {
      CElement& gallery = BuildGallery(Root());
      GetTimerManager().RunDueTimers();
      EXPECT_GT(GetTimerManager().CountRunning(), 0u);
      gallery.RemoveFromParent();
    }
    GetFocusManager().ClearFocusList();
    Settle();
  };
  // The first rounds fill the caches of pictures and fonts, and give the managers' lists their room.
  buildAndDrop(5);
  // Measured once the caches are warm, so growth over the next five rounds is memory that a
  // dropped page still holds.
  const size_t allocated = __sanitizer_get_current_allocated_bytes();
  buildAndDrop(5);
  EXPECT_EQ(GetTimerManager().CountRunning(), 0u);
  EXPECT_EQ(GetAnimationManager().CountRunning(), 0u);
  EXPECT_LE(__sanitizer_get_current_allocated_bytes(), allocated);
}

}  // namespace
}  // namespace ui
