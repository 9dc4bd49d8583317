#include "ui/element_painter.h"

#include "include/core/SkColorFilter.h"
#include "include/core/SkMatrix.h"
#include "include/core/SkRegion.h"
#include "ui/canvas.h"
#include "ui/control.h"
#include "ui/imaging/box_blur.h"
#include "ui/redraw_manager.h"
#include "ui/skia_bridge.h"

namespace ui {
namespace {

constexpr int kBackgroundBlurRadius = 10;

uint8_t Multiplied(uint8_t a, uint8_t b) { return a * b / kOpaque; }

SkMatrix RotationAbout(Point pivot, int degrees) {
  return SkMatrix::RotateDeg(degrees, SkPoint::Make(pivot.x, pivot.y));
}

// Blends the part of the picture that lies inside `clip`.
void PaintImage(SkCanvas& canvas, const Image& image, Point topLeft, const Rect& clip, uint8_t alpha) {
  const Rect part = Rect::At(topLeft, image.GetSize()).Intersection(clip);
  if (part.IsEmpty()) return;
  SkPaint paint;
  paint.setAlpha(alpha);
  canvas.drawImage(ViewOf(image, part.Moved(-topLeft)), part.left, part.top, {}, &paint);
}

Ref<Image> Filtered(const Image& image, const ColorMatrix& matrix) {
  Canvas canvas(image.GetSize());
  SkPaint paint;
  paint.setColorFilter(SkColorFilters::Matrix(matrix.data()));
  canvas.Skia().drawImage(ViewOf(image), 0, 0, {}, &paint);
  return canvas.GetImage();
}

}  // namespace

bool ElementPainter::HasPicture(const CElement& element) {
  return element.showPicture_ && element.image_ && !element.image_->IsEmpty();
}

bool ElementPainter::IsOpaque(const CElement& element) {
  if (element.opaque_) return true;
  if (element.colorMatrix_) return false;
  return AlphaOf(element.background_) == kOpaque ||
         (HasPicture(element) && element.image_->IsOpaque() && element.scale_ >= 1.0f);
}

// Until a control has drawn, it may draw anywhere in its element.
Rect ElementPainter::InkOf(const CElement& element) {
  if (!element.rendering_.stale) return element.rendering_.ink;
  const bool mayDraw = element.owner_ || element.background_ != kTransparent || HasPicture(element);
  return mayDraw ? Rect::Of(element.size_) : Rect{};
}

// What the element and its subtree cover in its own coordinates, before its rotation.
Rect ElementPainter::FlatExtent(const CElement& element) {
  const Rect bounds = Rect::Of(element.size_);
  if (!element.visible_ || bounds.IsEmpty()) return {};
  const bool cutsChildren = element.clipChildren_ || element.directImage_;
  Rect extent = InkOf(element);
  for (const CElement& child : element.Children()) {
    if (cutsChildren && extent.Contains(bounds)) break;
    const Rect covered = Extent(child).Moved(child.OffsetInParent());
    extent = extent.Union(cutsChildren ? covered.Intersection(bounds) : covered);
  }
  return extent;
}

Rect ElementPainter::Extent(const CElement& element) { return Rotated(element, FlatExtent(element)); }

Rect ElementPainter::Rotated(const CElement& element, const Rect& area) {
  if (element.rotation_ == 0 || area.IsEmpty()) return area;
  const SkIRect box = RotationAbout(element.pivot_, element.rotation_).mapRect(ToSkRect(area)).roundOut();
  // Filtering smears the edges by a pixel.
  return Rect{box.left(), box.top(), box.right(), box.bottom()}.Grown(1);
}

// `area` is in the element's coordinates, after its rotation.
void ElementPainter::MarkAreaDirty(CElement& element, Rect area) {
  CElement* current = &element;
  for (; current->parent_; current = current->parent_) {
    if (!current->visible_ || area.IsEmpty()) return;
    CElement& parent = *current->parent_;
    area = area.Moved(current->OffsetInParent());
    if (parent.clipChildren_ || parent.directImage_) area = area.Intersection(Rect::Of(parent.size_));
    parent.rendering_.composed = nullptr;
    // A turned picture is sampled anew as a whole.
    if (parent.rotation_ != 0) area = Rotated(parent, area.Union(FlatExtent(parent)));
  }
  CRedrawManager& manager = GetRedrawManager();
  if (current == manager.GetDesktop()) manager.AddDirtyRect(area);
}

void ElementPainter::MarkTreeDirty(CElement& element) { MarkAreaDirty(element, Extent(element)); }

void ElementPainter::MarkStale(CElement& element) {
  CElement::Rendering& rendering = element.rendering_;
  MarkAreaDirty(element, Rotated(element, std::exchange(rendering.ink, {})));
  rendering.stale = true;
  for (CElement* current = &element; current; current = current->parent_) {
    current->rendering_.staleBelow = true;
    current->rendering_.composed = nullptr;
  }
}

void ElementPainter::DropCaches(CElement& element) {
  CElement::Rendering& rendering = element.rendering_;
  if (!std::exchange(rendering.holdsCaches, false)) return;
  rendering.composed = nullptr;
  if (rendering.cache) {
    rendering.cache = nullptr;
    rendering.stale = true;
  }
  for (CElement& child : element.Children()) DropCaches(child);
}

bool ElementPainter::HasStaleElements(const CElement& desktop) { return desktop.rendering_.staleBelow; }

void ElementPainter::RenderTree(CElement& desktop) { RenderStale(desktop, {}, Rect::Of(desktop.size_)); }

void ElementPainter::RenderStale(CElement& element, Point origin, const Rect& clip) {
  CElement::Rendering& rendering = element.rendering_;
  if (!std::exchange(rendering.staleBelow, false) || !element.visible_ || element.size_.IsEmpty()) return;
  if (IsComposed(element)) return MarkTreeDirty(element);

  const Rect shown = Rect::At(origin, element.size_).Intersection(clip);
  if (rendering.stale && !shown.IsEmpty()) {
    Render(element);
    GetRedrawManager().AddDirtyRect(rendering.ink.Moved(origin).Intersection(clip));
  }
  const Rect& childClip = element.clipChildren_ ? shown : clip;
  if (childClip.IsEmpty()) return;
  for (CElement& child : element.Children()) RenderStale(child, origin + child.OffsetInParent(), childClip);
}

void ElementPainter::DrawUnderlay(const CElement& element, Canvas& canvas) {
  if (element.background_ != kTransparent) canvas.Skia().drawColor(element.background_);
  if (element.scale_ != 1.0f) canvas.Skia().scale(element.scale_, element.scale_);
  if (HasPicture(element)) canvas.DrawImage(*element.image_, Rect::Of(element.size_));
}

void ElementPainter::Render(CElement& element) {
  CElement::Rendering& rendering = element.rendering_;
  const bool hasBackground = element.background_ != kTransparent;
  const bool hasPicture = HasPicture(element);
  const bool hasUnderlay = hasBackground || hasPicture;
  const bool isPlain = !element.colorMatrix_ && element.scale_ == 1.0f && !element.keepCacheContent_;

  Ref<Image> previous = std::exchange(rendering.cache, nullptr);
  const bool drawsOver = element.keepCacheContent_ && previous && previous->GetSize() == element.size_;
  Canvas canvas = drawsOver ? Canvas(std::move(previous)) : Canvas(element.size_);
  canvas.mayShrink_ = isPlain && !hasUnderlay && !element.opaque_;
  canvas.prepare_ = [&element](Canvas& fresh) { DrawUnderlay(element, fresh); };
  if (element.owner_) element.owner_->Draw(canvas);
  // A colour alone or a picture alone is painted as it is, without a cache.
  if ((hasBackground && hasPicture) || (hasUnderlay && !isPlain)) canvas.Skia();

  rendering.stale = false;
  rendering.cache = canvas.GetImage();
  if (rendering.cache && element.colorMatrix_) rendering.cache = Filtered(*rendering.cache, *element.colorMatrix_);
  if (!rendering.cache) {
    const bool unstretched = hasPicture && !hasBackground && element.image_->GetSize() == element.size_;
    rendering.ink = unstretched ? element.image_->GetInk() : hasUnderlay ? Rect::Of(element.size_) : Rect{};
    return;
  }
  rendering.ink = canvas.GetArea();
  rendering.cache->SetOpaque(IsOpaque(element));
  for (CElement* holder = &element; holder; holder = holder->parent_) holder->rendering_.holdsCaches = true;
}

void ElementPainter::Compose(CElement& element) {
  constexpr int kFar = 1 << 28;
  ElementPainter painter({-kFar, -kFar, kFar, kFar});
  painter.CollectFlat(element, {.clip = element.directImage_ ? Rect::Of(element.size_) : painter.visibleArea_});
  // Rendered first, so that the extent is the same whether or not the caches were at hand.
  for (const Layer& layer : painter.layers_) {
    if (layer.composed && !layer.element->rendering_.composed) Compose(*layer.element);
    if (!layer.composed && layer.element->rendering_.stale) Render(*layer.element);
  }
  const Rect extent = FlatExtent(element);
  Ref<Image> flat = Image::Create(extent.GetSize());
  if (!flat) return;
  const std::unique_ptr<SkCanvas> flatCanvas = MakeSkCanvas(*flat);
  flatCanvas->translate(-extent.left, -extent.top);
  painter.Paint(*flatCanvas, *flat, extent);

  CElement::Rendering& rendering = element.rendering_;
  const Rect turned = Rotated(element, extent);
  rendering.composedOrigin = turned.Origin();
  if (element.rotation_ == 0) {
    flat->DetectOpacity();
    rendering.composed = flat;
  } else {
    Canvas canvas(turned.GetSize());
    canvas.Skia().translate(-turned.left, -turned.top);
    canvas.Skia().concat(RotationAbout(element.pivot_, element.rotation_));
    SkPaint paint;
    paint.setAntiAlias(true);
    canvas.Skia().drawImage(ViewOf(*flat), extent.left, extent.top, SkSamplingOptions(SkFilterMode::kLinear), &paint);
    rendering.composed = canvas.GetImage();
  }
  for (CElement* holder = &element; holder; holder = holder->parent_) holder->rendering_.holdsCaches = true;
}

void ElementPainter::Collect(CElement& element, Placement parent) {
  if (!element.visible_) return;
  const Placement placement{parent.origin + element.OffsetInParent(), parent.clip,
                            Multiplied(parent.alpha, element.alpha_)};
  if (!Rect::At(placement.origin, element.size_).Overlaps(visibleArea_)) return DropCaches(element);
  if (IsComposed(element)) {
    layers_.push_back({&element, placement, true});
  } else {
    CollectFlat(element, placement);
  }
}

void ElementPainter::CollectFlat(CElement& element, Placement placement) {
  if (element.blurBackground_ || InkOf(element).Moved(placement.origin).Overlaps(placement.clip)) {
    layers_.push_back({&element, placement, false});
  }
  if (element.clipChildren_) placement.clip = placement.clip.Intersection(Rect::At(placement.origin, element.size_));
  if (placement.clip.IsEmpty()) return;
  for (CElement& child : element.Children()) Collect(child, placement);
}

bool ElementPainter::Hides(const Layer& layer) {
  return layer.placement.alpha == kOpaque && layer.element->rotation_ == 0 && !layer.element->blurBackground_ &&
         IsOpaque(*layer.element);
}

void ElementPainter::Paint(SkCanvas& canvas, Image& target, const Rect& area) {
  const auto boundsOf = [&area](const Layer& layer) {
    return Rect::At(layer.placement.origin, layer.element->size_).Intersection(layer.placement.clip).Intersection(area);
  };
  // Whatever lies behind a layer that covers the whole area is neither rendered nor painted.
  const auto hidesAll = [&](const Layer& layer) { return Hides(layer) && boundsOf(layer).Contains(area); };
  auto first = std::find_if(layers_.rbegin(), layers_.rend(), hidesAll).base();
  if (first != layers_.begin()) {
    --first;
  } else {
    SkPaint eraser;
    eraser.setBlendMode(SkBlendMode::kSrc);
    eraser.setColor(target.IsOpaque() ? kBlack : kTransparent);
    canvas.drawRect(ToSkRect(area), eraser);
  }

  // Nor is what an opaque layer in front covers in part: each layer gets the region that nothing in front of it hides.
  // A blurred background is made of everything behind it, so what lies behind one is painted whole.
  const size_t count = layers_.end() - first;
  std::vector<SkRegion> shownParts(count);
  SkRegion hidden;
  for (size_t index = count; index-- > 0;) {
    const Layer& layer = first[index];
    const Rect reach = layer.placement.clip.Intersection(area);
    SkRegion& shown = shownParts[index];
    shown.setRect(ToSkIRect(reach));
    if (!hidden.isEmpty()) shown.op(hidden, SkRegion::kDifference_Op);
    if (layer.element->blurBackground_) {
      hidden.setEmpty();
    } else if (Hides(layer)) {
      hidden.op(ToSkIRect(boundsOf(layer)), SkRegion::kUnion_Op);
    }
  }

  for (size_t index = 0; index < count; ++index) {
    Layer& layer = first[index];
    if (layer.element->blurBackground_ && target.IsOpaque()) BoxBlur(target, kBackgroundBlurRadius);
    for (SkRegion::Iterator part(shownParts[index]); !part.done(); part.next()) {
      const SkIRect& rect = part.rect();
      layer.placement.clip = {rect.left(), rect.top(), rect.right(), rect.bottom()};
      PaintLayer(canvas, layer);
    }
  }
}

void ElementPainter::PaintLayer(SkCanvas& canvas, const Layer& layer) {
  CElement& element = *layer.element;
  const CElement::Rendering& rendering = element.rendering_;
  const auto& [origin, clip, alpha] = layer.placement;
  if (alpha == 0) return;

  if (layer.composed) {
    if (!rendering.composed) Compose(element);
    if (rendering.composed) PaintImage(canvas, *rendering.composed, origin + rendering.composedOrigin, clip, alpha);
    return;
  }
  if (rendering.stale) Render(element);
  if (rendering.cache) {
    PaintImage(canvas, *rendering.cache, origin + rendering.ink.Origin(), clip, alpha);
  } else if (HasPicture(element)) {
    if (const auto picture = element.image_->Scaled(element.size_)) PaintImage(canvas, *picture, origin, clip, alpha);
  } else if (const Rect shown = Rect::At(origin, element.size_).Intersection(clip); !shown.IsEmpty()) {
    SkPaint paint;
    paint.setColor(WithAlpha(element.background_, Multiplied(AlphaOf(element.background_), alpha)));
    canvas.drawRect(ToSkRect(shown), paint);
  }
}

void ElementPainter::PaintDirty(CElement& desktop, Image& screen, const std::vector<Rect>& areas) {
  const std::unique_ptr<SkCanvas> canvas = MakeSkCanvas(screen);
  ElementPainter painter(Rect::Of(screen.GetSize()));
  for (const Rect& area : areas) {
    painter.layers_.clear();
    painter.Collect(desktop, {.clip = area});
    painter.Paint(*canvas, screen, area);
  }
}

}  // namespace ui
