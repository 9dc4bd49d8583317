// Starting something that boots. Each function returns when the image does, or when it cannot be started.
#pragma once

#include <span>
#include <string_view>

#include "engine/boot/boot_entries.h"

namespace engine {

// Signalled just before an image starts, and after each attempt.
inline constexpr Guid kBeforeBootEvent = "3677770F-EFB2-43B2-B8AE-B302E9604882"_guid;
inline constexpr Guid kAfterBootEvent = "8C12A959-70BC-4362-B437-B80514A1916E"_guid;

// Whether a failure goes to the platform's status-code service.
enum class ReportFailure : bool { No, Yes };

Status StartBootDevicePath(const DevicePath& path, ByteSpan loadOptions, ReportFailure report);

// `restOfOrder` starts at this option; it gives the legacy devices their priorities.
Status StartBootOptionByNumber(uint16_t number, std::span<const uint16_t> restOfOrder = {});

Status BootEntryByIndex(size_t index, EntryOrder order);

// The firmware's answer to an image that its Secure Boot policy does not allow, at its load or at its start.
bool IsSecureBootRefusal(Status status);

// Of the attempts so far and the next one: a success, else a refusal already seen, else the next attempt's failure. A
// file that was refused tells the caller more than the places without one.
Status KeepRefusal(Status sofar, Status attempt);

// These try each volume in turn until one start succeeds. Where one volume's file was refused, the result says so.
Status StartFirmwareVolumeFile(const Guid& file);
Status StartFileFromAnyFileSystem(std::u16string_view path);

}  // namespace engine
