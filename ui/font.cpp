#include "ui/font.h"

#include <algorithm>

#include "include/core/SkData.h"
#include "include/core/SkFont.h"
#include "include/core/SkFontMetrics.h"
#include "include/core/SkFontMgr.h"
#include "include/core/SkFontTypes.h"
#include "include/core/SkGraphics.h"
#include "include/core/SkPaint.h"
#include "include/core/SkTypeface.h"
#include "include/ports/SkFontMgr_empty.h"
#include "uefi/firmware_volume.h"
#include "uefi/module_state.h"
#include "ui/imaging/file_stream.h"

namespace ui {
namespace {

// The colour of most text.
constexpr SkColor kMeasuringColor = SK_ColorWHITE;

constexpr Guid kFontFiles[] = {
    "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid,
    "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid,
    "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid,
};

struct FontResource {
  Guid file;
  sk_sp<SkTypeface> typeface;
};

struct SizedFont {
  const SkTypeface* typeface;
  int size;
  Ref<Font> font;
};

struct FontResourceTable {
  std::vector<FontResource> resources;
  std::vector<SizedFont> fonts;
};

void AddFontResource(const SkFontMgr& manager, const Guid& file, Result<Buffer> contents) {
  if (!contents || contents->empty()) return;
  // Skia may hold on to the data for longer than the table does, so it is the one to free it.
  auto* buffer = new Buffer(std::move(*contents));
  const auto release = [](const void*, void* owner) { delete static_cast<Buffer*>(owner); };
  sk_sp<SkTypeface> typeface =
      manager.makeFromData(SkData::MakeWithProc(buffer->data(), buffer->size(), release, buffer));
  if (typeface) ModuleState<FontResourceTable>().resources.push_back({file, std::move(typeface)});
}

sk_sp<SkTypeface> FindTypeface(const std::vector<FontResource>& resources, const std::optional<Guid>& file) {
  for (const FontResource& resource : resources) {
    if (resource.file == file) return resource.typeface;
  }
  return resources.empty() ? nullptr : resources.front().typeface;
}

}  // namespace

Font::MeasuringIn::MeasuringIn(Font& font, Color color) : font_(font), previous_(font.measuringColor_) {
  // A text whose colour is not set yet is most likely of the colour of most text.
  if (AlphaOf(color) != 0) font.measuringColor_ = color;
}

Font::Font(const SkFont& font) : font_(std::make_unique<SkFont>(font)), measuringColor_(kMeasuringColor) {
  SkFontMetrics metrics;
  font.getMetrics(&metrics);
  ascent_ = SkScalarRoundToInt(-metrics.fAscent);
  descent_ = SkScalarRoundToInt(metrics.fDescent);
}

Font::~Font() = default;

Font::Glyph Font::GetGlyph(char32_t character) {
  if (character / kPageSize >= pages_.size()) return LoadGlyph(character);
  std::unique_ptr<Page>& page = pages_[character / kPageSize];
  if (!page) page = std::make_unique<Page>();
  Glyph& glyph = (*page)[character % kPageSize];
  if (glyph.advance < 0) glyph = LoadGlyph(character);
  return glyph;
}

Font::Glyph Font::LoadGlyph(char32_t character) const {
  const SkGlyphID id = font_->unicharToGlyph(static_cast<SkUnichar>(character));
  // A glyph is as wide in every colour. Skia keeps glyphs apart by the colour they are drawn in, so measuring in the
  // colour that the text is drawn in makes those glyphs once, for the measure and the drawing both.
  SkPaint measuring;
  measuring.setColor(measuringColor_);
  SkScalar width = 0;
  font_->getWidthsBounds({&id, 1}, {&width, 1}, {}, &measuring);
  return {id, static_cast<int16_t>(std::max(SkScalarRoundToInt(width), 0))};
}

void LoadFontResources() {
  FreeFontResources();
  const sk_sp<SkFontMgr> manager = SkFontMgr_New_Custom_Empty();
  for (const Guid& file : kFontFiles) AddFontResource(*manager, file, ReadFirmwareVolumeRawSection(file));
  // The driver's own font has the alphabets at least.
  if (ModuleState<FontResourceTable>().resources.empty())
    AddFontResource(*manager, {}, ReadWholeFile(kEmbeddedFontName));
}

void FreeFontResources() {
  ModuleState<FontResourceTable>() = {};
  SkGraphics::PurgeAllCaches();
}

Ref<Font> GetFont(int size, const std::optional<Guid>& file) {
  FontResourceTable& table = ModuleState<FontResourceTable>();
  sk_sp<SkTypeface> typeface = FindTypeface(table.resources, file);
  for (const SizedFont& sized : table.fonts) {
    if (sized.typeface == typeface.get() && sized.size == size) return sized.font;
  }
  SkFont font(typeface, size);
  font.setEdging(SkFont::Edging::kAntiAlias);
  // Grey-scale glyphs at these sizes look the same without the font's hints, whose program was most of the cost of
  // making a glyph.
  font.setHinting(SkFontHinting::kNone);
  table.fonts.push_back({typeface.get(), size, MakeRef<Font>(font)});
  return table.fonts.back().font;
}

}  // namespace ui
