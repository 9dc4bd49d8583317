// How the element tree becomes pixels, in two phases. Rendering has a changed element draw itself into its cache;
// painting puts backgrounds, pictures and caches together, for one rectangle at a time.
//
// Controls always draw whole and painting only copies and blends whole pixels, so an area comes out the same whichever
// rectangle it is painted in. That is what lets a frame be made of just the parts that changed.
#pragma once

#include <vector>

#include "ui/element.h"

class SkCanvas;

namespace ui {

class Canvas;

class ElementPainter {
 public:
  // The element must be rendered again; what it showed until now is dirty.
  static void MarkStale(CElement& element);
  static void MarkTreeDirty(CElement& element);
  static void DropCaches(CElement& element);

  static bool HasStaleElements(const CElement& desktop);
  // Renders the stale elements that can be seen, and makes dirty what they now cover. The others wait until they are
  // painted.
  static void RenderTree(CElement& desktop);
  static void PaintDirty(CElement& desktop, Image& screen, const std::vector<Rect>& areas);

 private:
  // Where an element stands in the picture being painted.
  struct Placement {
    Point origin;
    Rect clip;
    uint8_t alpha = kOpaque;
  };

  struct Layer {
    CElement* element;
    Placement placement;
    bool composed;
  };

  // An element outside `visibleArea`, or without size, hides its whole subtree.
  explicit ElementPainter(const Rect& visibleArea) : visibleArea_(visibleArea) {}

  static bool IsComposed(const CElement& element) { return element.rotation_ != 0 || element.directImage_; }
  static bool IsOpaque(const CElement& element);
  // Whether the layer hides whatever lies behind it.
  static bool Hides(const Layer& layer);
  static bool HasPicture(const CElement& element);
  static Rect InkOf(const CElement& element);
  static Rect FlatExtent(const CElement& element);
  static Rect Extent(const CElement& element);
  static Rect Rotated(const CElement& element, const Rect& area);
  static void MarkAreaDirty(CElement& element, Rect area);

  static void RenderStale(CElement& element, Point origin, const Rect& clip);
  static void Render(CElement& element);
  static void DrawUnderlay(const CElement& element, Canvas& canvas);
  static void Compose(CElement& element);

  void Collect(CElement& element, Placement parent);
  void CollectFlat(CElement& element, Placement placement);
  void Paint(SkCanvas& canvas, Image& target, const Rect& area);
  static void PaintLayer(SkCanvas& canvas, const Layer& layer);

  Rect visibleArea_;
  // Back to front.
  std::vector<Layer> layers_;
};

}  // namespace ui
