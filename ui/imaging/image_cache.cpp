#include "ui/imaging/image_cache.h"

#include "uefi/firmware_volume.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "ui/imaging/image_decoder.h"

// The tables take their memory as all our other small objects do, which never returns without it.
#define uthash_malloc(size) ::operator new(size)
#define uthash_free(memory, size) ::operator delete(memory)
#define uthash_fatal(message) __builtin_trap()
#include <uthash.h>
// Its hash function, which is expanded here, falls through on purpose.
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"

namespace ui {
namespace {

// The image file keeps these two runs of ids as animations, and is asked for their pictures by frame.
constexpr uint16_t kFirstAnimationIds[] = {2385, 2415};
constexpr uint16_t kIdsPerAnimation = 30;
constexpr uint32_t kAnimationFrameCount = 28;

class ImageTable {
 public:
  ImageTable() = default;
  ImageTable(const ImageTable&) = delete;
  ~ImageTable() { Clear(); }

  Ref<Image> Find(ByteSpan key) const {
    const Entry* entry = FindEntry(key);
    return entry ? entry->image : nullptr;
  }

  void Set(ByteSpan key, Ref<Image> image) {
    Entry* entry = FindEntry(key);
    if (!entry) {
      entry = new Entry{.key = ToBytes(key)};
      HASH_ADD_KEYPTR(handle, entries_, entry->key.data(), key.size(), entry);
    }
    entry->image = std::move(image);
  }

  void Clear() {
    while (Entry* entry = entries_) {
      HASH_DELETE(handle, entries_, entry);
      // A picture held elsewhere may yet be shown, after its file has closed.
      if (entry->image->IsShared()) entry->image->Settle();
      delete entry;
    }
  }

 private:
  struct Entry {
    Bytes key;
    Ref<Image> image;
    UT_hash_handle handle;
  };

  Entry* FindEntry(ByteSpan key) const {
    Entry* entry = nullptr;
    HASH_FIND(handle, entries_, key.data(), key.size(), entry);
    return entry;
  }

  Entry* entries_ = nullptr;
};

struct ImageCache {
  ImageTable bySource;
  Ref<Image> placeholder = MakeRef<Image>();
};

static_assert(std::has_unique_object_representations_v<ImageSource>, "its bytes are the key");

ImageCache& GetImageCache() { return ModuleState<ImageCache>(); }

template <typename Loader>
Ref<Image> FindOrLoad(ImageTable& table, ByteSpan key, Loader load) {
  if (Ref<Image> known = table.Find(key)) return known;
  const Result<Ref<Image>> loaded = load();
  if (!loaded) return GetImageCache().placeholder;
  table.Set(key, *loaded);
  return *loaded;
}

Result<Ref<Image>> LoadImageFromFirmwareVolume(const Guid& file) {
  return DecodeImage(TRY(ReadFirmwareVolumeRawSection(file)).span());
}

std::optional<uint32_t> AnimationFrameOf(uint16_t id) {
  for (const uint16_t first : kFirstAnimationIds) {
    if (id >= first && id < first + kIdsPerAnimation) return id - first;
  }
  return std::nullopt;
}

Result<Ref<Image>> LoadImageFromImageService(const ImageSource& source) {
  const auto* service = Locate<efi::ImageFileProtocol>();
  if (!service) return Status::NotFound;
  const void* data = nullptr;
  size_t size = 0;
  const std::optional<uint32_t> frame = AnimationFrameOf(source.id);
  TRY(frame ? service->GetFrame(&source.file, source.id, kAnimationFrameCount, *frame, &data, &size)
            : service->GetImage(&source.file, source.id, &data, &size));
  if (!data) return Status::NotFound;
  // The file's pictures stay where they are while it is open, which it is until the cache is cleared.
  return DecodeImageLater(ByteSpanAt(data, size));
}

}  // namespace

Ref<Image> GetImageByResource(const ImageSource& source) {
  return FindOrLoad(GetImageCache().bySource, BytesOf(source), [&] {
    return source.id == 0 ? LoadImageFromFirmwareVolume(source.file) : LoadImageFromImageService(source);
  });
}

void ClearImageCache() { GetImageCache().bySource.Clear(); }

}  // namespace ui
