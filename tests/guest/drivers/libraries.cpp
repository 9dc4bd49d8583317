// Exercises the runtime and the dependencies inside the firmware: containers, Skia with FreeType and libpng, zlib
// and liblzma.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <list>
#include <set>
#include <unordered_set>

#include <lzma.h>
#include <malloc.h>
#include <zlib.h>

#include "include/codec/SkCodec.h"
#include "include/codec/SkPngDecoder.h"
#include "include/core/SkBitmap.h"
#include "include/core/SkBlurTypes.h"
#include "include/core/SkCanvas.h"
#include "include/core/SkFont.h"
#include "include/core/SkFontMgr.h"
#include "include/core/SkImage.h"
#include "include/core/SkMaskFilter.h"
#include "include/ports/SkFontMgr_empty.h"
#include "resources/pictures/pictures.h"
#include "runtime/entry.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/file.h"
#include "uefi/firmware_volume.h"
#include "uefi/log.h"
#include "uefi/platform/image_file.h"
#include "uefi/protocol.h"
#include "uefi/protocols/graphics_output.h"

namespace {

// The font that DrawText reads from the firmware volume, in a file of this GUID.
constexpr Guid kInterfaceFontFile = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Room for the unpacked test streams, 1 MiB. A stream that unpacks to more makes Inflate and
// Unlzma fail, since neither grows its buffer.
constexpr size_t kLargestStream = 1 << 20;

// Toggles the same pseudo-random numbers in each container and in a sorted vector, which needs nothing of the runtime.
bool ContainersAgree() {
  // Stays sorted and free of duplicates, because a number is inserted only where lower_bound did
  // not find it. The other containers are compared against it.
  std::vector<int> expected;
  std::set<int> ordered;
  std::unordered_set<int> hashed;
  std::list<int> listed;
  // The generator starts from 1 and wraps at 32 bits, so each run toggles the same sequence and a
  // failure can be repeated.
  for (uint32_t step = 0, random = 1; step < 5000; ++step) {
    random = random * 1664525 + 1013904223;
    // The first 100 steps draw from 0 to 2 only, so the containers keep shrinking to few or no
    // elements, where links to the ends are rewritten most. Later steps draw from 0 to 299 and let
    // them grow.
    const int number = static_cast<int>((random >> 16) % (step < 100 ? 3 : 300));
    const auto place = std::lower_bound(expected.begin(), expected.end(), number);
    if (place != expected.end() && *place == number) {
      expected.erase(place);
      ordered.erase(number);
      hashed.erase(number);
      listed.remove(number);
    } else {
      expected.insert(place, number);
      ordered.insert(number);
      hashed.insert(number);
      listed.insert(std::lower_bound(listed.begin(), listed.end(), number), number);
    }
    // Walking backwards reads the links to the previous node, which a forward walk would not
    // touch. The list's forward links are used by lower_bound above.
    const bool same = std::equal(expected.begin(), expected.end(), ordered.begin(), ordered.end()) &&
                      std::equal(expected.rbegin(), expected.rend(), ordered.rbegin(), ordered.rend()) &&
                      std::equal(expected.rbegin(), expected.rend(), listed.rbegin(), listed.rend());
    if (!same) return false;
  }
  // Hash order is unspecified, so only membership can be compared. The check is quadratic in the
  // worst case, which is why it runs once at the end and not at each step.
  return std::is_permutation(expected.begin(), expected.end(), hashed.begin(), hashed.end());
}

// Written into the blocks, so that they are used as any block is.
constexpr uint8_t kFill = 0x5A;

// Keeps the compiler from leaving out an allocation that nothing else reads.
uintptr_t Kept(void* block) {
  asm volatile("" : : "r"(block) : "memory");
  return reinterpret_cast<uintptr_t>(block);
}

// A freed block is the next one handed out of its size class; a block larger than any class goes back to the platform
// when it is freed. Events are held meanwhile, since their allocations would take the block.
bool FreedBlocksAreReused() {
  const efi::Tpl tpl = BootServices().RaiseTpl(efi::Tpl::Notify);
  bool reused = true;
  for (const size_t size : std::to_array<size_t>({1, 16, 17, 1000, 1024, 1025, 3000, 4096, 16384, 65536})) {
    void* first = std::malloc(size);
    // A null block and one smaller than asked for both count as failure. Freeing null does
    // nothing, and `continue` rather than a return keeps RestoreTpl on the way out.
    if (!first || malloc_usable_size(first) < size) {
      std::free(first);
      reused = false;
      continue;
    }
    std::memset(first, kFill, size);
    // The address is taken as an integer while the block is still allocated, because a pointer's
    // value may not be used once it has been freed. If the second malloc fails, its address is 0
    // and the comparison fails too.
    const uintptr_t firstAddress = Kept(first);
    std::free(first);
    void* again = std::malloc(size);
    const uintptr_t againAddress = Kept(again);
    std::free(again);
    reused = reused && againAddress == firstAddress;
  }
  BootServices().RestoreTpl(tpl);
  return reused;
}

// Adds up the pages that the firmware's memory map lists as boot services data, or gives 0 if the
// map can't be read. The map goes into a static buffer so that taking the measure allocates
// nothing and needs no 64 KiB of stack.
size_t PagesInUse() {
  static std::array<uint8_t, 0x10000> map;
  // `size` goes in as the buffer's capacity and comes back as the length of the map.
  size_t size = map.size(), key = 0, stride = 0, pages = 0;
  uint32_t version = 0;
  const auto at = [&](size_t offset) { return reinterpret_cast<efi::MemoryDescriptor*>(&map[offset]); };
  if (Failed(BootServices().GetMemoryMap(&size, at(0), &key, &stride, &version))) return 0;
  // The firmware reports its own descriptor size, which may exceed sizeof(MemoryDescriptor), so
  // the walk must step by `stride`.
  for (size_t offset = 0; offset < size; offset += stride) {
    if (at(offset)->type == efi::MemoryType::BootServicesData) pages += at(offset)->numberOfPages;
  }
  return pages;
}

bool LargeBlocksGoBack() {
  constexpr size_t kLarge = 4 << 20;
  const size_t before = PagesInUse();
  void* block = std::malloc(kLarge);
  if (!block) return false;
  std::memset(block, kFill, kLarge);
  Kept(block);
  const size_t during = PagesInUse();
  std::free(block);
  const size_t after = PagesInUse();
  // With pages of 4 KiB the block takes 1024. At least that many must appear and disappear; more
  // is accepted, since the allocator may round up.
  return during >= before + kLarge / efi::kPageSize && during >= after + kLarge / efi::kPageSize;
}

// Tries the volumes in handle order and reads the first file of this name. A volume without the
// file is passed over, but an error from OpenVolume ends the search.
Result<Buffer> ReadFromStick(std::u16string_view name) {
  for (efi::Handle device : HandlesWith(efi::SimpleFileSystem::kGuid)) {
    if (auto file = TRY(File::OpenVolume(device)).Open(name)) return file->ReadAll();
  }
  return Status::NotFound;
}

Status Inflate() {
  const Buffer packed = TRY(ReadFromStick(u"stream.zlib"));
  Bytes plain(kLargestStream);
  // zlib reads `size` as the room in `plain` and overwrites it with the unpacked length, so the
  // checksum covers only what was written.
  uLongf size = plain.size();
  if (uncompress(plain.data(), &size, packed.data(), packed.size()) != Z_OK) return Status::CrcError;
  Log("zlib: {}", Crc32({plain.data(), size}));
  return Status::Success;
}

Status Unlzma() {
  const Buffer packed = TRY(ReadFromStick(u"stream.lzma"));
  Bytes plain(kLargestStream);
  lzma_stream stream{
      .next_in = packed.data(), .avail_in = packed.size(), .next_out = plain.data(), .avail_out = plain.size()};
  // The whole input is there and LZMA_FINISH says so, hence one call must reach the end of the
  // stream. LZMA_OK from lzma_code would mean that the output filled up first.
  if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK || lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) {
    return Status::CrcError;
  }
  Log("lzma: {}", Crc32({plain.data(), stream.total_out}));
  lzma_end(&stream);
  return Status::Success;
}

Status DrawText(SkCanvas& canvas) {
  const Buffer file = TRY(ReadFirmwareVolumeRawSection(kInterfaceFontFile));
  const SkFont font(SkFontMgr_New_Custom_Empty()->makeFromData(SkData::MakeWithCopy(file.data(), file.size())), 24);
  // Raised by 40 before each line is drawn, which puts the baselines at 30, 70 and 110.
  float baseline = -10;
  for (const std::u16string_view line : {u"Velmora Setup", u"Настройки", u"日本語 中文 한국어"}) {
    // Glyph 0 stands for a character that the font lacks and converts to false. Looking at single
    // UTF-16 units works because these lines hold no surrogate pairs.
    if (!std::all_of(line.begin(), line.end(), [&](char16_t character) { return font.unicharToGlyph(character); })) {
      Log("missing glyph in {}", line);
    }
    canvas.drawSimpleText(line.data(), ElementBytes(line).size(), SkTextEncoding::kUTF16, 10, baseline += 40, font,
                          SkPaint(SkColors::kWhite));
  }
  return Status::Success;
}

Status DrawPicture(SkCanvas& canvas) {
  auto* files = Locate<efi::ImageFileProtocol>();
  const void* data = nullptr;
  size_t size = 0;
  TRY(files->Open(&efi::kUiImageFile));
  TRY(files->GetImage(&efi::kUiImageFile, static_cast<uint16_t>(Picture::ArrowPointer), &data, &size));
  // The data is not copied, so the image file has to stay open until getImage has decoded it;
  // Close therefore comes last.
  const auto codec = SkPngDecoder::Decode(SkData::MakeWithoutCopy(data, size), nullptr);
  if (!codec) return Status::Unsupported;
  canvas.drawImage(std::get<0>(codec->getImage()), 300, 10);
  return files->Close(&efi::kUiImageFile);
}

void DrawGlow(SkCanvas& canvas) {
  SkPaint paint(SkColors::kBlue);
  paint.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, 8));
  // A blur of sigma 8 reaches about 24 pixels beyond the rectangle, to 76..324 by 146..274, so the
  // whole glow fits the 400 by 300 bitmap.
  canvas.drawRoundRect(SkRect::MakeXYWH(100, 170, 200, 80), 10, 10, paint);
}

// Has no bound of its own: QueryMode fails for a number past the last mode, and TRY then returns
// that error.
Status SetFirstModeOfSetupWidth(efi::GraphicsOutput& screen) {
  for (uint32_t mode = 0;; ++mode) {
    size_t size = 0;
    PoolPtr<efi::GraphicsModeInformation> info;
    TRY(screen.QueryMode(&screen, mode, &size, Out(info)));
    if (info->horizontalResolution == 1024) return screen.SetMode(&screen, mode);
  }
}

Status Draw() {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(kWidth, kHeight);
  SkCanvas canvas(bitmap);
  canvas.clear(SK_ColorBLACK);
  TRY(DrawText(canvas));
  TRY(DrawPicture(canvas));
  DrawGlow(canvas);
  auto* screen = Locate<efi::GraphicsOutput>();
  // Must precede the Blt, since setting a mode clears the screen.
  TRY(SetFirstModeOfSetupWidth(*screen));
  // The cast relies on N32 pixels having the byte order of BltPixel. The final 0 says that rows
  // are exactly kWidth pixels long, without padding.
  return screen->Blt(screen, static_cast<efi::BltPixel*>(bitmap.getPixels()), efi::BltOperation::BufferToVideo, 0, 0, 0,
                     0, kWidth, kHeight, 0);
}

Status Run() {
  Log("containers agree: {}", ContainersAgree());
  Log("freed blocks reused: {}, large blocks given back: {}", FreedBlocksAreReused(), LargeBlocksGoBack());
  TRY(Inflate());
  TRY(Unlzma());
  return Draw();
}

}  // namespace

Status ModuleMain() { return RunInsteadOfSetup(Run); }
