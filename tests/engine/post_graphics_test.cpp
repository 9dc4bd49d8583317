#include "engine/graphics/bmp.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "tests/firmware/fixture.h"

namespace engine {
namespace {

using efi::Placement;

DecodedImage White(PixelSize size) {
  DecodedImage image = *DecodedImage::Allocate(size);
  std::fill_n(image.pixels(), size.width * size.height, efi::BltPixel{255, 255, 255, 0});
  return image;
}

class PostGraphics : public FirmwareTest {
 protected:
  PostGraphics() {
    firmware.display.Offer({{1024, 768}, {800, 600}, {1280, 1024}});
    firmware.handles.AddDevice(DevicePath().AppendNode(efi::PciNode{}), firmware.system.consoleOutHandle);
    SelectGraphicsOutput();
    Logo().drawing = true;
  }

  std::optional<PixelRect> Draw(PixelSize size, ImagePosition position, FitScreen fit = FitScreen::No) {
    Logo().area.reset();
    EXPECT_TRUE(DrawImageAt(*EncodeBmpImage(White(size)), position, fit));
    return Logo().area;
  }
};

TEST_F(PostGraphics, PlacesAndClipsPictures) {
  Logo().nativeMode = false;
  constexpr PixelSize kSmall{200, 100};
  const struct {
    ImagePosition position;
    std::optional<PixelRect> drawn;
  } kCases[] = {
      {{Placement::LeftTop, 10, 20}, {{10, 20, kSmall}}},
      {{Placement::CenterTop, 10, 20}, {{412, 20, kSmall}}},
      {{Placement::RightTop, 10, 20}, {{814, 20, kSmall}}},
      {{Placement::CenterRight, 10, 20}, {{814, 334, kSmall}}},
      {{Placement::RightBottom, 10, 20}, {{814, 648, kSmall}}},
      {{Placement::CenterBottom, 10, 20}, {{412, 648, kSmall}}},
      {{Placement::LeftBottom, 10, 20}, {{10, 648, kSmall}}},
      {{Placement::CenterLeft, 10, 20}, {{10, 334, kSmall}}},
      {{Placement::Center, 10, 20}, {{412, 243, kSmall}}},
      {{Placement{77}, -50, 700}, {{0, 700, {150, 68}}}},
      {{Placement::AtCoordinates, 1024, 0}, std::nullopt},
      {{Placement::RightTop, INT64_MIN, 0}, std::nullopt},
  };
  for (const auto& [position, drawn] : kCases) EXPECT_EQ(Draw(kSmall, position), drawn) << int(position.placement);
  EXPECT_EQ(Draw({500, 100}, {Placement::Center}), (PixelRect{262, 334, {500, 100}}));
}

TEST_F(PostGraphics, ALargePictureChangesTheModeOnlyWhenAllowed) {
  Logo().nativeMode = false;
  EXPECT_EQ(Draw({1200, 1000}, {}), std::nullopt);
  EXPECT_EQ(Draw({1200, 1000}, {}, FitScreen::Yes), (PixelRect{0, 0, {1200, 1000}}));
  EXPECT_EQ(GetGraphicsResolution(), (PixelSize{1280, 1024}));
}

TEST_F(PostGraphics, TheSetupModeIsSetOnlyWhenTheScreenIsInAnother) {
  efi::GraphicsOutput& output = firmware.display.protocol();
  firmware.display.Offer({{800, 600}, {1024, 600}, {1024, 768}});
  SetGraphicsModeWidth1024(output);
  EXPECT_EQ(firmware.display.height(), 600u);

  // Setting it again would clear what setup has drawn.
  efi::BltPixel white{255, 255, 255, 0};
  output.Blt(&output, &white, efi::BltOperation::VideoFill, 0, 0, 0, 0, 1, 1, 0);
  SetGraphicsModeWidth1024(output);
  EXPECT_EQ(firmware.display.ColorAt(0, 0), 0xFFFFFFu);
}

TEST_F(PostGraphics, ScalesANativeLogoIntoItsBox) {
  EXPECT_EQ(Draw({100, 50}, {Placement::CenterTop}), (PixelRect{307, 191, {409, 204}}));
  EXPECT_EQ(Draw({50, 100}, {Placement::CenterTop}), (PixelRect{435, 140, {153, 307}}));
  EXPECT_EQ(Draw({2000, 1}, {Placement::CenterTop}), (PixelRect{307, 293, {409, 1}}));
}

TEST_F(PostGraphics, ResizingBlendsNeighbours) {
  DecodedImage source = *DecodedImage::Allocate({2, 2});
  source.Row(1)[1].red = 200;
  const DecodedImage target = *ResizeImageBilinear(source, {4, 4});
  std::vector<int> reds;
  for (const efi::BltPixel pixel : std::span(target.pixels(), 16)) reds.push_back(pixel.red);
  EXPECT_THAT(reds, testing::ElementsAre(0, 0, 0, 0, 0, 50, 100, 100, 0, 100, 200, 200, 0, 100, 200, 200));
}

}  // namespace
}  // namespace engine
