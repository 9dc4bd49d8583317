// A picture in memory, and the name under which a stored one is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/platform/image_file.h"
#include "ui/geometry.h"
#include "ui/ref.h"

enum class Picture : uint16_t;

namespace ui {

using efi::kUiImageFile;

// A picture of an image file or, with id 0, the firmware file of that name as a whole.
struct ImageSource {
  constexpr ImageSource(Picture picture) : id(static_cast<uint16_t>(picture)) {}
  constexpr ImageSource(const Guid& file, uint16_t id) : file(file), id(id) {}

  Guid file = kUiImageFile;
  uint16_t id;

  bool operator==(const ImageSource&) const = default;
};

// Rows of premultiplied 0xAARRGGBB pixels, top to bottom and without padding.
class Image final : public RefCounted {
 public:
  // Of size 0.
  Image() = default;
  enum class Contents : uint8_t {
    Transparent,
    // As the memory held them, for a picture that is painted whole before anything reads it.
    Unwritten,
  };
  // Whether a stored picture's format can hold transparency at all.
  enum class Opacity : uint8_t { MayBeTranslucent, Opaque };

  // Null for an empty or absurd size, and when memory runs out.
  static Ref<Image> Create(Size size, Contents pixels = Contents::Transparent);
  // A stored picture whose pixels are read when they are first needed, so that one never shown is never decoded.
  // `decode` fills every one of its pixels (PixmapOf) and tells whether it could; what it reads from must last until
  // then, or until Settle. A picture that cannot be read is transparent, and one without memory for its pixels is
  // empty.
  static Ref<Image> Later(Size size, Opacity opacity, std::function<bool(const Image&)> decode);
  // Reads the pixels of a picture made by Later now.
  void Settle() const {
    if (decode_) Decode();
  }
  ~Image() override;

  // Gives back to the firmware the memory of destroyed pictures, some of which is kept for new ones.
  static void FreeSpareMemory();

  Size GetSize() const { return size_; }
  int GetWidth() const { return size_.width; }
  int GetHeight() const { return size_.height; }
  bool IsEmpty() const { return size_.IsEmpty(); }

  // Whoever asks for the pixels to change them makes the ink unknown again.
  uint32_t* Pixels() {
    Settle();
    ink_.reset();
    return reinterpret_cast<uint32_t*>(pixels_.data());
  }
  const uint32_t* Pixels() const {
    Settle();
    return reinterpret_cast<const uint32_t*>(pixels_.data());
  }
  size_t PixelCount() const { return size_t(size_.width) * size_.height; }

  // An opaque picture is copied, not blended, and hides what lies behind it.
  bool IsOpaque() const {
    Settle();
    return opaque_;
  }
  void SetOpaque(bool opaque) {
    Settle();
    opaque_ = opaque;
  }
  // Looks at the pixels for both the opacity and the ink.
  void DetectOpacity() const;
  // Where the picture is not wholly transparent; all of it until DetectOpacity has looked. A picture that shows a
  // small thing in a large frame repaints just that much of the screen.
  Rect GetInk() const {
    Settle();
    return ink_.value_or(Rect::Of(size_));
  }

  // The picture at another size; the last few are kept, so its pixels must not change afterwards. Null when empty.
  Ref<const Image> Scaled(Size size) const;

 private:
  static Result<Buffer> TakePixels(Size size, Contents pixels);
  void Decode() const;
  // Whether each row is of one colour.
  bool HasPlainRows() const;

  // Reading the pixels of a stored picture changes none of what it shows, so a const picture may do it.
  mutable Buffer pixels_;
  mutable Size size_;
  mutable bool opaque_ = false;
  mutable std::optional<Rect> ink_;
  mutable std::function<bool(const Image&)> decode_;
  mutable std::vector<Ref<const Image>> scaled_;
};

}  // namespace ui
