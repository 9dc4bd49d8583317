// What the compiler and the standard library's headers call for errors and at exit.
#include <exception>

#include <bits/functexcept.h>

#include "runtime/fatal.h"

extern "C" {

void* __dso_handle = nullptr;
char __libc_single_threaded = true;  // Lets shared_ptr count without locked instructions.

// An image never runs its static destructors.
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

void __cxa_pure_virtual() { Fatal("pure virtual call"); }

}  // extern "C"

namespace std {

void terminate() noexcept { Fatal("terminate"); }
void __throw_bad_alloc() { Fatal("out of memory"); }
void __throw_bad_array_new_length() { Fatal("array too long"); }
void __throw_bad_function_call() { Fatal("call of an empty function"); }
void __throw_invalid_argument(const char* what) { Fatal(what); }
void __throw_length_error(const char* what) { Fatal(what); }
void __throw_logic_error(const char* what) { Fatal(what); }
void __throw_out_of_range(const char* what) { Fatal(what); }
void __throw_out_of_range_fmt(const char* what, ...) { Fatal(what); }

}  // namespace std
