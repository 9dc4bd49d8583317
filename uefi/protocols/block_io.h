// Drives: the Block I/O, Disk I/O and Disk Info protocols.
#pragma once

#include "uefi/types.h"

namespace efi {

struct BlockIoMedia {
  uint32_t mediaId;
  Boolean removableMedia;
  Boolean mediaPresent;
  Boolean logicalPartition;
  Boolean readOnly;
  Boolean writeCaching;
  uint32_t blockSize;
  uint32_t ioAlign;
  uint64_t lastBlock;
};
static_assert(sizeof(BlockIoMedia) == 32);

struct BlockIo {
  static constexpr Guid kGuid = "964E5B21-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t revision;
  BlockIoMedia* media;
  Status(EFIAPI* Reset)(BlockIo* self, Boolean extendedVerification);
  Status(EFIAPI* ReadBlocks)(BlockIo* self, uint32_t mediaId, uint64_t block, size_t size, void* buffer);
  Status(EFIAPI* WriteBlocks)(BlockIo* self, uint32_t mediaId, uint64_t block, size_t size, const void* buffer);
  Status(EFIAPI* FlushBlocks)(BlockIo* self);
};

struct DiskIo {
  static constexpr Guid kGuid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;

  uint64_t revision;
  Status(EFIAPI* ReadDisk)(DiskIo* self, uint32_t mediaId, uint64_t offset, size_t size, void* buffer);
  Status(EFIAPI* WriteDisk)(DiskIo* self, uint32_t mediaId, uint64_t offset, size_t size, const void* buffer);
};

struct DiskInfo {
  static constexpr Guid kGuid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;
  static constexpr Guid kIdeInterface = "5E948FE3-26D3-42B5-AF17-610287188DEC"_guid;
  static constexpr Guid kAhciInterface = "9E498932-4ABC-45AF-A34D-0247787BE7C6"_guid;
  static constexpr Guid kScsiInterface = "08F74BAA-EA36-41D9-9521-21A70F8780BC"_guid;
  static constexpr Guid kUsbInterface = "CB871572-C11A-47B5-B492-675EAFA77727"_guid;
  static constexpr Guid kNvmeInterface = "3AB14680-5D3F-4A4D-BCDC-CC380018C7F7"_guid;

  Guid interface;
  Status(EFIAPI* Inquiry)(DiskInfo* self, void* data, uint32_t* size);
  Status(EFIAPI* Identify)(DiskInfo* self, void* data, uint32_t* size);
  Status(EFIAPI* SenseData)(DiskInfo* self, void* data, uint32_t* size, uint8_t* count);
  Status(EFIAPI* WhichIde)(DiskInfo* self, uint32_t* channel, uint32_t* device);
};
static_assert(sizeof(DiskInfo) == 48);

}  // namespace efi
