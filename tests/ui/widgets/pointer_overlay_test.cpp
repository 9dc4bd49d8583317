/*
 * Tests the on-screen pointer overlay against a fake firmware panel that is installed as an EFI
 * protocol. The widget side calls the panel's function pointers, and the panel records the mode,
 * pointer and screen it is given. The tests then act as the panel's firmware: they read the lent
 * pointer and draw through the lent screen, and compare the pixels on the page with what should be
 * there. One test runs the same drawing calls through a simple reference model and expects equal
 * status, buffer and picture.
 */
#include "ui/widgets/pointer_overlay.h"

#include <bit>

#include "tests/ui/widgets/widget_fixture.h"
#include "uefi/platform/pointer_overlay.h"
#include "ui/pointer_router.h"
#include "ui/widgets/edit_box.h"

namespace ui {
namespace {

// An EFI pixel holds blue, green, red and a reserved byte in that order, so green is the second
// value and red the third.
constexpr efi::BltPixel kGreen = {0, 0xff, 0, 0};
constexpr efi::BltPixel kRed = {0, 0, 0xff, 0};

// A plain green panel that notes what it is told.
struct Panel : efi::PointerOverlayProtocol {
  // The downcast holds because the protocol functions set below are called with a Panel as their
  // self.
  static Panel& Of(Self* self) { return *static_cast<Panel*>(self); }
  static Status EFIAPI Accept(Self*) { return Status::Success; }

  // The captureless lambdas turn into plain function pointers with the EFIAPI calling convention.
  // They can't capture this, so they reach the panel's fields through self.
  Panel() : PointerOverlayProtocol{.Start = Accept, .Release = Accept} {
    Show = [](Self* self) EFIAPI { return self->shown = true, Status::Success; };
    Hide = [](Self* self) EFIAPI { return self->shown = false, Status::Success; };
    SetInputMode = [](Self* self, efi::OverlayMode mode) EFIAPI { return Of(self).mode = mode, Status::Success; };
    // The lent pointer and screen are kept as given, so a test can call them, and a null shows
    // that nothing is lent.
    SetPointer = [](Self* self, efi::PointerProtocol* lent) EFIAPI { return Of(self).pointer = lent, Status::Success; };
    SetScreen = [](Self* self, efi::GraphicsOutput* lent, efi::Boolean)
                    EFIAPI { return Of(self).screen = lent, Status::Success; };
    GetSize = [](Self* self, uint32_t* width, uint32_t* height)
                  EFIAPI { return *width = Of(self).size.width, *height = Of(self).size.height, Status::Success; };
    // The protocol passes y before x, here and in SetPosition, while Point has x first. Mixing
    // them up would still compile.
    GetPosition = [](Self* self, size_t, uint32_t* y, uint32_t* x)
                      EFIAPI { return *x = Of(self).position.x, *y = Of(self).position.y, Status::Success; };
    SetPosition = [](Self* self, size_t, uint32_t y, uint32_t x) EFIAPI {
      return Of(self).position = {int(x), int(y)}, Status::Success;
    };
    // The caller provides the buffer, which must have room for width * height pixels of the
    // current size.
    Render = [](Self* self, efi::BltPixel** buffer) EFIAPI {
      return std::fill_n(*buffer, Of(self).size.width * Of(self).size.height, kGreen), Status::Success;
    };
  }

  // At `at` on the screen, and at the start of the buffer.
  Status Blt(efi::BltPixel* buffer, efi::BltOperation operation, Point at, Size area) {
    // For a read the screen is the source; otherwise it is the destination. The final 0 is Delta,
    // which means that the buffer's rows are exactly as wide as the area.
    const Point from = operation == efi::BltOperation::VideoToBuffer ? at : Point{};
    const Point to = operation == efi::BltOperation::VideoToBuffer ? Point{} : at;
    return screen->Blt(screen, buffer, operation, from.x, from.y, to.x, to.y, area.width, area.height, 0);
  }

  // With the size below, the panel covers x 300 to 499 and y 200 to 299. The rectangles in the
  // tests are chosen around these edges.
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
    // The number range makes this a numeric field, which is why the first test expects the Numeric
    // mode.
    Set(*box, ValueKind::Unsigned8, uint64_t{7}, NumberRange{0, 99});
  }

  // The search starts at y 50, below the edit box of height 32, so the box and its caret are not
  // taken for the overlay's window.
  Rect Window() const { return InkIn({0, 50, 1024, 768}, kPaper); }

  Panel panel;
  // Members are destroyed in reverse order, so this goes before the panel it was made from. Keep
  // it declared after the panel.
  Installation installation;
  CEditBox* box = nullptr;
};

TEST_F(PointerOverlayTest, ItIsShownWhileEditingAndKeepsTheButtonsToItself) {
  Click(box->GetElement());
  EXPECT_EQ(panel.mode, efi::OverlayMode::Numeric);
  // The window adds a border of 2 at the left, right and bottom and a strip of 20 on top: 300 - 2
  // = 298, 200 - 20 = 180, 200 + 4 = 204 and 100 + 20 + 2 = 122.
  EXPECT_EQ(Window(), Rect::At({298, 180}, {204, 122}));

  MoveTo({300, 250});
  EXPECT_EQ(panel.pointer, nullptr);
  MoveTo({301, 250});
  ButtonDown();
  auto button = efi::PointerButton::None;
  ASSERT_NE(panel.pointer, nullptr);
  EXPECT_EQ(panel.pointer->GetButton(panel.pointer, &button), Status::Success);
  EXPECT_EQ(button, efi::PointerButton::Left);
  // The press went to the panel, so no widget below may have captured the pointer.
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
  // The drag starts in the strip, which spans y 180 to 199. It asks for x 300 + 600 = 900, but the
  // window has to end at 1024, so the panel stops at 1024 - 2 - 200 = 822. The y of 200 + 200 =
  // 400 fits.
  Drag({400, 190}, {1000, 390});
  EXPECT_EQ(Window(), Rect::At({820, 380}, {204, 122}));
  EXPECT_EQ(panel.position, (Point{822, 400}));
  // This drag starts on the panel's picture and not on the strip, so the window stays.
  Drag({900, 450}, {880, 420});
  EXPECT_EQ(panel.position, (Point{822, 400}));
  EXPECT_TRUE(panel.shown && HasFocus(*box));
}

// What a Graphics Output would hold after each call, written the plain way: every pixel of the call's rectangle is
// looked at. Drawing is kept only where both ends lie on the overlay; a read gives the overlay's pixels over it and the
// screen's elsewhere, and a rectangle off the screen is refused whole.
struct ReferenceScreen {
  Rect area;
  std::vector<efi::BltPixel> pixels;
  std::function<Color(Point)> screen;
  Size screenSize = {1024, 768};

  bool Covers(size_t x, size_t y) const { return area.Contains(Point{int(x), int(y)}); }
  // Rows are stored one after another from the area's corner, so Covers must hold first. In an
  // area at {300, 200} of width 200, the pixel {310, 205} has the index 5 * 200 + 10 = 1010.
  efi::BltPixel& At(size_t x, size_t y) { return pixels[(y - area.top) * area.Width() + x - area.left]; }

  Status Blt(efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX, size_t sourceY, size_t destinationX,
             size_t destinationY, size_t width, size_t height, size_t delta) {
    using enum efi::BltOperation;
    if (operation == VideoToBuffer &&
        (sourceX + width > size_t(screenSize.width) || sourceY + height > size_t(screenSize.height))) {
      return Status::InvalidParameter;
    }
    // An overlay without an area can't be drawn on, but reads go on and take every pixel from the
    // screen.
    if (operation != VideoToBuffer && area.IsEmpty()) return Status::Unsupported;
    // Delta counts bytes: 160 bytes are 40 pixels of 4 bytes. Zero stands for rows of the call's
    // width.
    const size_t stride = delta ? delta / sizeof(efi::BltPixel) : width;
    // Moves read from this copy, so an overlapping move does not pick up pixels that it has just
    // written.
    const std::vector<efi::BltPixel> before = pixels;
    const auto old = [&](size_t x, size_t y) { return before[(y - area.top) * area.Width() + x - area.left]; };
    const auto shown = [&](size_t x, size_t y) {
      // The alpha bits are cleared because the reserved byte of an EFI pixel is expected to be
      // zero.
      return Covers(x, y) ? old(x, y) : std::bit_cast<efi::BltPixel>(screen({int(x), int(y)}) & ~kBlack);
    };
    for (size_t row = 0; row < height; ++row) {
      for (size_t column = 0; column < width; ++column) {
        const size_t fromX = sourceX + column, fromY = sourceY + row;
        const size_t toX = destinationX + column, toY = destinationY + row;
        if (operation == VideoToBuffer) buffer[toY * stride + toX] = shown(fromX, fromY);
        if (operation == BufferToVideo && Covers(toX, toY)) At(toX, toY) = buffer[fromY * stride + fromX];
        if (operation == VideoFill && Covers(toX, toY)) At(toX, toY) = buffer[0];
        if (operation == VideoToVideo && Covers(fromX, fromY) && Covers(toX, toY)) At(toX, toY) = old(fromX, fromY);
      }
    }
    return Status::Success;
  }
};

// The low and high byte of the index make every pixel of the 1200 in the buffer different, so a
// wrong offset or stride shows up. Index 300 gives {44, 1, 0x46, 0}.
efi::BltPixel Pattern(size_t index) { return {uint8_t(index), uint8_t(index >> 8), uint8_t(0x40 + index % 7), 0}; }

// The lent screen against the reference, with offsets at both ends, a Delta, rectangles that the overlay's edges cut,
// reads that reach the screen around it, and an overlay that does not lie wholly on the screen.
TEST_F(PointerOverlayTest, TheLentScreenIsAWholeGraphicsOutput) {
  using enum efi::BltOperation;
  FakeWidgetHost& host = Seam<IWidgetHost>::Bind<FakeWidgetHost>();
  SetPointerOverlayShown(true);
  Settle();
  ReferenceScreen reference = {Rect::At(panel.position, panel.size),
                               std::vector(size_t(panel.size.width) * panel.size.height, kGreen),
                               [this](Point at) { return ColorAt(at); }};
  constexpr size_t kBufferWidth = 40;
  std::vector<efi::BltPixel> buffer(kBufferWidth * 30);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = Pattern(i);
  constexpr size_t kDelta = kBufferWidth * sizeof(efi::BltPixel);

  // The first case aims at x 490 to 509 and y 290 to 304. The overlay ends at 499 and 299, so 10
  // of 20 columns and 10 of 15 rows are drawn. Reads change the shared buffer, and later cases go
  // on with what they left.
  const struct {
    const char* name;
    bool offTheScreen;
    efi::BltOperation operation;
    size_t sourceX, sourceY, destinationX, destinationY, width, height, delta;
  } kCases[] = {
      {"a buffer with a Delta, cut at the right and the bottom", false, BufferToVideo, 5, 3, 490, 290, 20, 15, kDelta},
      {"rows of the width", false, BufferToVideo, 2, 1, 320, 210, 12, 6, 0},
      {"a fill cut at the left and the top", false, VideoFill, 0, 0, 290, 195, 30, 10, 0},
      {"a fill of a single pixel", false, VideoFill, 7, 7, 499, 299, 1, 1, 0},
      {"an overlapping move", false, VideoToVideo, 300, 200, 310, 205, 50, 30, 0},
      {"a move back over its source", false, VideoToVideo, 312, 207, 302, 203, 40, 20, 0},
      {"a move from off the overlay", false, VideoToVideo, 280, 200, 320, 220, 40, 10, 0},
      {"a move to off the overlay", false, VideoToVideo, 480, 280, 495, 295, 20, 20, 0},
      {"a read with a Delta, cut at the right and the bottom", false, VideoToBuffer, 485, 290, 2, 1, 30, 20, kDelta},
      {"a read of the whole overlay", false, VideoToBuffer, 300, 200, 0, 0, 20, 30, kDelta},
      {"a read of the screen beside the overlay", false, VideoToBuffer, 100, 40, 3, 2, 30, 20, kDelta},
      {"a read past the screen's edge", false, VideoToBuffer, 1000, 760, 0, 0, 30, 20, kDelta},
      {"nothing", false, BufferToVideo, 0, 0, 600, 400, 10, 10, 0},
      {"a drawing of an overlay off the screen", true, BufferToVideo, 0, 0, 1000, 210, 20, 10, 0},
      {"a fill of an overlay off the screen", true, VideoFill, 0, 0, 1000, 210, 20, 10, 0},
      {"a read-back of an overlay off the screen", true, VideoToBuffer, 990, 205, 0, 0, 30, 20, kDelta},
  };
  for (const auto& [name, offTheScreen, operation, sx, sy, dx, dy, width, height, delta] : kCases) {
    SCOPED_TRACE(name);
    // This happens once and is not undone, so the cases off the screen have to stay last. At x 900
    // the panel would reach 1100, beyond the screen's 1024.
    if (offTheScreen && !reference.area.IsEmpty()) {
      panel.position = {900, 200};
      reference.area = {};
      reference.pixels.clear();
    }
    std::vector<efi::BltPixel> expected = buffer;
    const Status status = reference.Blt(expected.data(), operation, sx, sy, dx, dy, width, height, delta);
    ASSERT_EQ(panel.screen->Blt(panel.screen, buffer.data(), operation, sx, sy, dx, dy, width, height, delta), status);
    // The whole buffer is compared, so a read that writes outside its rectangle fails too.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), expected.begin(),
                           [](auto a, auto b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }));
    Settle();
    size_t wrong = 0;
    for (int y = reference.area.top; y < reference.area.bottom; ++y) {
      for (int x = reference.area.left; x < reference.area.right; ++x) {
        // Mismatches are counted so that a bad drawing gives one failure and not thousands. With
        // an empty area the loops do not run.
        wrong += ColorAt({x, y}) != (kBlack | std::bit_cast<uint32_t>(reference.At(x, y)));
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
  EXPECT_EQ(host.stateImageRefreshes, 0) << "every call drew on the whole picture of the first render, or on none";
  // The four operations have the values 0 to 3, so 4 is the first invalid one.
  EXPECT_EQ(panel.Blt(buffer.data(), static_cast<efi::BltOperation>(4), {300, 200}, {1, 1}), Status::InvalidParameter);
  EXPECT_EQ(panel.Blt(nullptr, VideoFill, {300, 200}, {1, 1}), Status::InvalidParameter);
  Seam<IWidgetHost>::Unbind();
}

TEST_F(PointerOverlayTest, ItsDrawingIsCutToItsPicture) {
  using enum efi::BltOperation;
  FakeWidgetHost& host = Seam<IWidgetHost>::Bind<FakeWidgetHost>();
  SetPointerOverlayShown(true);
  std::vector<efi::BltPixel> pixels(20 * 20, kRed);
  // The square covers x 490 to 509 and y 190 to 209, of which only the 10 by 10 corner from {490,
  // 200} lies on the panel.
  panel.Blt(pixels.data(), BufferToVideo, {490, 190}, {20, 20});
  Settle();
  EXPECT_EQ(InkIn(Rect::At(panel.position, panel.size), 0xff00ff00), (Rect{490, 200, 500, 210}));

  // Another size: the first drawing is on a blank picture, and the page under the window is brought up to date.
  panel.size = {100, 50};
  panel.Blt(pixels.data(), BufferToVideo, {310, 210}, {20, 20});
  EXPECT_EQ(host.stateImageRefreshes, 1);
  panel.Blt(pixels.data(), BufferToVideo, {330, 210}, {20, 20});
  // The size is the same as for the drawing before, so the count must not rise again.
  EXPECT_EQ(host.stateImageRefreshes, 1);
  Settle();
  EXPECT_EQ(ColorAt({315, 215}), 0xffff0000);
  EXPECT_EQ(ColorAt({345, 225}), 0xffff0000);
  EXPECT_NE(ColorAt({305, 205}), 0xff00ff00) << "the green picture of the other size is gone";

  // A call with neither buffer nor area makes the window disappear.
  panel.Blt(nullptr, BufferToVideo, {}, {});
  Settle();
  EXPECT_TRUE(Window().IsEmpty());
  Seam<IWidgetHost>::Unbind();
}

// The overlay must lie wholly on the screen.
TEST_F(PointerOverlayTest, AnOverlayOffTheScreenShowsNothing) {
  // 0x10000 * 0x10000 is 2^32, which a 32-bit product would turn into 0. The last case just fits:
  // 824 + 200 = 1024 and 668 + 100 = 768.
  const struct {
    Point position;
    Size size;
    bool shown;
  } kCases[] = {
      {{0, 0}, {0x10000, 0x10000}, false},
      {{900, 200}, {200, 100}, false},
      {{300, 700}, {200, 100}, false},
      {{824, 668}, {200, 100}, true},
  };
  for (const auto& [position, size, shown] : kCases) {
    panel.position = position;
    panel.size = size;
    Click(box->GetElement());
    EXPECT_EQ(panel.shown, shown) << position.x;
    EXPECT_EQ(Window().IsEmpty(), !shown) << position.x;
    // The overlay is hidden again so that the next click has to show it with the new position and
    // size.
    SetPointerOverlayShown(false);
  }
}

}  // namespace
}  // namespace ui
