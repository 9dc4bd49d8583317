#include "ui/widgets/pointer_overlay.h"

#include "tests/ui/widgets/widget_fixture.h"
#include "uefi/platform/pointer_overlay.h"
#include "ui/pointer_router.h"
#include "ui/widgets/edit_box.h"

namespace ui {
namespace {

constexpr efi::BltPixel kGreen = {0, 0xff, 0, 0};
constexpr efi::BltPixel kRed = {0, 0, 0xff, 0};

// A plain green panel that notes what it is told.
struct Panel : efi::PointerOverlayProtocol {
  static Panel& Of(Self* self) { return *static_cast<Panel*>(self); }
  static Status EFIAPI Accept(Self*) { return Status::Success; }

  Panel() : PointerOverlayProtocol{.Start = Accept, .Release = Accept} {
    Show = [](Self* self) EFIAPI { return self->shown = true, Status::Success; };
    Hide = [](Self* self) EFIAPI { return self->shown = false, Status::Success; };
    SetInputMode = [](Self* self, efi::OverlayMode mode) EFIAPI { return Of(self).mode = mode, Status::Success; };
    SetPointer = [](Self* self, efi::PointerProtocol* lent) EFIAPI { return Of(self).pointer = lent, Status::Success; };
    SetScreen = [](Self* self, efi::GraphicsOutput* lent, efi::Boolean)
                    EFIAPI { return Of(self).screen = lent, Status::Success; };
    GetSize = [](Self* self, uint32_t* width, uint32_t* height)
                  EFIAPI { return *width = Of(self).size.width, *height = Of(self).size.height, Status::Success; };
    GetPosition = [](Self* self, size_t, uint32_t* y, uint32_t* x)
                      EFIAPI { return *x = Of(self).position.x, *y = Of(self).position.y, Status::Success; };
    SetPosition = [](Self* self, size_t, uint32_t y, uint32_t x) EFIAPI {
      return Of(self).position = {int(x), int(y)}, Status::Success;
    };
    Render = [](Self* self, efi::BltPixel** buffer) EFIAPI {
      return std::fill_n(*buffer, Of(self).size.width * Of(self).size.height, kGreen), Status::Success;
    };
  }

  Status Blt(efi::BltPixel* buffer, efi::BltOperation operation, Point at, Size area) {
    return screen->Blt(screen, buffer, operation, at.x, at.y, at.x, at.y, area.width, area.height, 0);
  }

  Point position = {300, 200};
  Size size = {200, 100};
  efi::OverlayMode mode = efi::OverlayMode::None;
  efi::PointerProtocol* pointer = nullptr;
  efi::GraphicsOutput* screen = nullptr;
};

class PointerOverlayTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    BindPointerOverlay();
    installation = *Installation::Make<efi::PointerOverlayProtocol>(panel);
    box = &Add<CEditBox>(*page, Rect::Of({100, 32}), {kInteractive});
    Set(*box, ValueKind::Unsigned8, uint64_t{7}, NumberRange{0, 99});
  }

  Rect Window() const { return InkIn({0, 50, 1024, 768}, kPaper); }

  Panel panel;
  Installation installation;
  CEditBox* box = nullptr;
};

TEST_F(PointerOverlayTest, ItIsShownWhileEditingAndKeepsTheButtonsToItself) {
  Click(box->GetElement());
  EXPECT_EQ(panel.mode, efi::OverlayMode::Numeric);
  EXPECT_EQ(Window(), Rect::At({298, 180}, {204, 122}));

  MoveTo({300, 250});
  EXPECT_EQ(panel.pointer, nullptr);
  MoveTo({301, 250});
  ButtonDown();
  auto button = efi::PointerButton::None;
  ASSERT_NE(panel.pointer, nullptr);
  EXPECT_EQ(panel.pointer->GetButton(panel.pointer, &button), Status::Success);
  EXPECT_EQ(button, efi::PointerButton::Left);
  EXPECT_EQ(GetPointerRouter().GetCaptured(), nullptr);
  ButtonUp();
  EXPECT_TRUE(panel.shown);

  Click({700, 600});
  EXPECT_FALSE(panel.shown);
  EXPECT_EQ(panel.mode, efi::OverlayMode::None);
  EXPECT_TRUE(Window().IsEmpty());
  ReleasePointerOverlay();
  EXPECT_EQ(panel.screen, nullptr);
}

TEST_F(PointerOverlayTest, ItIsDraggedByItsStripAndStaysOnTheScreen) {
  Click(box->GetElement());
  Drag({400, 190}, {1000, 390});
  EXPECT_EQ(Window(), Rect::At({820, 380}, {204, 122}));
  EXPECT_EQ(panel.position, (Point{822, 400}));
  Drag({900, 450}, {880, 420});
  EXPECT_EQ(panel.position, (Point{822, 400}));
  EXPECT_TRUE(panel.shown && HasFocus(*box));
}

TEST_F(PointerOverlayTest, ItsDrawingIsCutToItsPicture) {
  using enum efi::BltOperation;
  SetPointerOverlayShown(true);
  std::vector<efi::BltPixel> pixels(20 * 20, kRed);
  panel.Blt(pixels.data(), BufferToVideo, {490, 190}, {20, 20});
  panel.Blt(pixels.data(), VideoFill, {300, 200}, {20, 20});
  Settle();
  EXPECT_EQ(InkIn(Rect::At(panel.position, panel.size), 0xff00ff00), (Rect{490, 200, 500, 210}));

  panel.Blt(pixels.data(), VideoToBuffer, {290, 290}, {20, 20});
  EXPECT_EQ(pixels[9].red, 0xff);
  EXPECT_EQ(pixels[10].green, 0xff);

  panel.Blt(nullptr, BufferToVideo, {}, {});
  Settle();
  EXPECT_TRUE(Window().IsEmpty());
}

TEST_F(PointerOverlayTest, AnAbsurdSizeShowsNothing) {
  panel.size = {0x10000, 0x10000};
  Click(box->GetElement());
  EXPECT_FALSE(panel.shown);
  EXPECT_TRUE(Window().IsEmpty());
}

}  // namespace
}  // namespace ui
