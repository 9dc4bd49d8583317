// The system table and the boot and runtime services, as the firmware lays them out.
#pragma once

#include "uefi/types.h"

namespace efi {

struct SimpleTextInput;
struct SimpleTextOutput;

struct TableHeader {
  uint64_t signature;
  uint32_t revision;
  uint32_t headerSize;
  uint32_t crc32;
  uint32_t reserved;
};

enum class Tpl : size_t { Application = 4, Callback = 8, Notify = 16, HighLevel = 31 };

enum class MemoryType : uint32_t {
  Reserved,
  LoaderCode,
  LoaderData,
  BootServicesCode,
  BootServicesData,
  RuntimeServicesCode,
  RuntimeServicesData,
  Conventional,
  Unusable,
  AcpiReclaim,
  AcpiNvs,
  MemoryMappedIo,
  MemoryMappedIoPortSpace,
};

struct MemoryDescriptor {
  MemoryType type;
  PhysicalAddress physicalStart;
  uint64_t virtualStart;
  uint64_t numberOfPages;
  uint64_t attribute;
};
static_assert(sizeof(MemoryDescriptor) == 40);

enum class AllocateType : uint32_t { AnyPages, MaxAddress, Address };
enum class TimerDelay : uint32_t { Cancel, Periodic, Relative };
enum class InterfaceType : uint32_t { Native };
enum class LocateSearchType : uint32_t { AllHandles, ByRegisterNotify, ByProtocol };
enum class ResetType : uint32_t { Cold, Warm, Shutdown };

inline constexpr uint32_t kEventTimer = 0x80000000;
inline constexpr uint32_t kEventNotifyWait = 0x100;
inline constexpr uint32_t kEventNotifySignal = 0x200;
inline constexpr uint64_t kTimerUnitsPerMicrosecond = 10;

inline constexpr uint32_t kOpenByHandleProtocol = 0x01;
inline constexpr uint32_t kOpenGetProtocol = 0x02;
inline constexpr uint32_t kOpenTestProtocol = 0x04;
inline constexpr uint32_t kOpenByChildController = 0x08;
inline constexpr uint32_t kOpenByDriver = 0x10;
inline constexpr uint32_t kOpenExclusive = 0x20;

inline constexpr uint32_t kVariableNonVolatile = 0x01;
inline constexpr uint32_t kVariableBootServiceAccess = 0x02;
inline constexpr uint32_t kVariableRuntimeAccess = 0x04;
inline constexpr uint32_t kVariableTimeBasedAuthenticatedWrite = 0x20;
inline constexpr uint32_t kVariableAppendWrite = 0x40;

inline constexpr Guid kGlobalVariableGuid = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;
inline constexpr Guid kReadyToBootGroup = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"_guid;
inline constexpr Guid kExitBootServicesGroup = "27ABF055-B1B8-4C26-8048-748F37BAA2DF"_guid;
inline constexpr Guid kEndOfDxeGroup = "02CE967A-DD7E-4FFC-9EE7-810CF0470880"_guid;

using EventNotify = void(EFIAPI*)(Event event, void* context);

struct OpenProtocolInformationEntry {
  Handle agent;
  Handle controller;
  uint32_t attributes;
  uint32_t openCount;
};

struct BootServices {
  TableHeader header;

  Tpl(EFIAPI* RaiseTpl)(Tpl level);
  void(EFIAPI* RestoreTpl)(Tpl level);

  Status(EFIAPI* AllocatePages)(AllocateType how, MemoryType type, size_t pages, PhysicalAddress* memory);
  Status(EFIAPI* FreePages)(PhysicalAddress memory, size_t pages);
  Status(EFIAPI* GetMemoryMap)(size_t* size, MemoryDescriptor* map, size_t* key, size_t* descriptorSize,
                               uint32_t* descriptorVersion);
  Status(EFIAPI* AllocatePool)(MemoryType type, size_t size, void** buffer);
  Status(EFIAPI* FreePool)(void* buffer);

  Status(EFIAPI* CreateEvent)(uint32_t type, Tpl level, EventNotify notify, void* context, Event* event);
  Status(EFIAPI* SetTimer)(Event event, TimerDelay type, uint64_t triggerTime);
  Status(EFIAPI* WaitForEvent)(size_t count, const Event* events, size_t* index);
  Status(EFIAPI* SignalEvent)(Event event);
  Status(EFIAPI* CloseEvent)(Event event);
  Status(EFIAPI* CheckEvent)(Event event);

  Status(EFIAPI* InstallProtocolInterface)(Handle* handle, const Guid* protocol, InterfaceType type, void* interface);
  Status(EFIAPI* ReinstallProtocolInterface)(Handle handle, const Guid* protocol, void* old, void* replacement);
  Status(EFIAPI* UninstallProtocolInterface)(Handle handle, const Guid* protocol, void* interface);
  Status(EFIAPI* HandleProtocol)(Handle handle, const Guid* protocol, void** interface);
  UnusedService reserved;
  Status(EFIAPI* RegisterProtocolNotify)(const Guid* protocol, Event event, void** registration);
  Status(EFIAPI* LocateHandle)(LocateSearchType type, const Guid* protocol, void* key, size_t* size, Handle* buffer);
  Status(EFIAPI* LocateDevicePath)(const Guid* protocol, const DevicePathHeader** path, Handle* device);
  Status(EFIAPI* InstallConfigurationTable)(const Guid* guid, void* table);

  Status(EFIAPI* LoadImage)(Boolean bootPolicy, Handle parent, const DevicePathHeader* path, const void* source,
                            size_t sourceSize, Handle* image);
  Status(EFIAPI* StartImage)(Handle image, size_t* exitDataSize, char16_t** exitData);
  Status(EFIAPI* Exit)(Handle image, Status status, size_t exitDataSize, char16_t* exitData);
  Status(EFIAPI* UnloadImage)(Handle image);
  Status(EFIAPI* ExitBootServices)(Handle image, size_t mapKey);

  Status(EFIAPI* GetNextMonotonicCount)(uint64_t* count);
  Status(EFIAPI* Stall)(size_t microseconds);
  Status(EFIAPI* SetWatchdogTimer)(size_t seconds, uint64_t code, size_t dataSize, const char16_t* data);

  Status(EFIAPI* ConnectController)(Handle controller, Handle* drivers, const DevicePathHeader* remainingPath,
                                    Boolean recursive);
  Status(EFIAPI* DisconnectController)(Handle controller, Handle driver, Handle child);

  Status(EFIAPI* OpenProtocol)(Handle handle, const Guid* protocol, void** interface, Handle agent, Handle controller,
                               uint32_t attributes);
  Status(EFIAPI* CloseProtocol)(Handle handle, const Guid* protocol, Handle agent, Handle controller);
  Status(EFIAPI* OpenProtocolInformation)(Handle handle, const Guid* protocol, OpenProtocolInformationEntry** entries,
                                          size_t* count);

  Status(EFIAPI* ProtocolsPerHandle)(Handle handle, Guid*** protocols, size_t* count);
  Status(EFIAPI* LocateHandleBuffer)(LocateSearchType type, const Guid* protocol, void* key, size_t* count,
                                     Handle** buffer);
  Status(EFIAPI* LocateProtocol)(const Guid* protocol, void* registration, void** interface);
  UnusedService installMultipleProtocolInterfaces;
  UnusedService uninstallMultipleProtocolInterfaces;

  Status(EFIAPI* CalculateCrc32)(const void* data, size_t size, uint32_t* crc32);
  UnusedService copyMem;
  UnusedService setMem;
  Status(EFIAPI* CreateEventEx)(uint32_t type, Tpl level, EventNotify notify, void* context, const Guid* group,
                                Event* event);
};
static_assert(offsetof(BootServices, LoadImage) == 200 && sizeof(BootServices) == 376);

struct RuntimeServices {
  TableHeader header;

  Status(EFIAPI* GetTime)(Time* time, void* capabilities);
  Status(EFIAPI* SetTime)(const Time* time);
  Status(EFIAPI* GetWakeupTime)(Boolean* enabled, Boolean* pending, Time* time);
  Status(EFIAPI* SetWakeupTime)(Boolean enable, const Time* time);
  Status(EFIAPI* SetVirtualAddressMap)(size_t mapSize, size_t descriptorSize, uint32_t version, MemoryDescriptor* map);
  UnusedService convertPointer;

  Status(EFIAPI* GetVariable)(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size, void* data);
  Status(EFIAPI* GetNextVariableName)(size_t* nameSize, char16_t* name, Guid* vendor);
  Status(EFIAPI* SetVariable)(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size,
                              const void* data);

  UnusedService getNextHighMonotonicCount;
  void(EFIAPI* ResetSystem)(ResetType type, Status status, size_t dataSize, const void* data);
  UnusedService updateCapsule;
  UnusedService queryCapsuleCapabilities;
  Status(EFIAPI* QueryVariableInfo)(uint32_t attributes, uint64_t* storage, uint64_t* remaining, uint64_t* largest);
};
static_assert(offsetof(RuntimeServices, GetVariable) == 72 && sizeof(RuntimeServices) == 136);

struct ConfigurationTable {
  Guid vendorGuid;
  void* vendorTable;
};

struct SystemTable {
  TableHeader header;
  const char16_t* firmwareVendor;
  uint32_t firmwareRevision;
  Handle consoleInHandle;
  SimpleTextInput* conIn;
  Handle consoleOutHandle;
  SimpleTextOutput* conOut;
  Handle standardErrorHandle;
  SimpleTextOutput* stdErr;
  RuntimeServices* runtimeServices;
  BootServices* bootServices;
  size_t numberOfTableEntries;
  ConfigurationTable* configurationTable;
};
static_assert(sizeof(SystemTable) == 120);

}  // namespace efi
