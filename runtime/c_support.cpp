// What musl's routines and the dependencies expect of a C library with an operating system under it.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/fatal.h"
#include "uefi/log.h"

namespace {

int lastError = 0;

}  // namespace

extern "C" {

int* __errno_location() noexcept { return &lastError; }
int* ___errno_location() { return &lastError; }  // musl's own name for it.
void abort() noexcept { Fatal("abort"); }
void exit(int) noexcept { Fatal("exit"); }
char* getenv(const char*) noexcept { return nullptr; }

// image.ld sends here what no firmware can do.
void NotInFirmware() { Fatal("a library asked for an operating system"); }

// There is one thread, so the streams behind snprintf need no locks.
int __lockfile(FILE*) { return 0; }
void __unlockfile(FILE*) {}
void __stdio_exit_needed() {}

}  // extern "C"

// Skia's diagnostics, which include its reason for aborting.
void SkDebugf(const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  Log("skia: {}", line);
}
