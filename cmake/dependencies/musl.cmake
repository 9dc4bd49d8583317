# The routines of musl that only compute. The linker takes the few that are called, and the image check refuses any
# that would reach for a kernel.
set(musl ${SOURCES}/musl)
execute_process(COMMAND make -s obj/include/bits/alltypes.h obj/include/bits/syscall.h ARCH=x86_64
  WORKING_DIRECTORY ${musl} COMMAND_ERROR_IS_FATAL ANY)

file(GLOB files RELATIVE ${musl}/src ${musl}/src/string/*.c ${musl}/src/math/*.c ${musl}/src/stdlib/*.c)
list(FILTER files EXCLUDE REGEX "/(strerror_r|strsignal|strn?dup|wcsdup)\\.c$")

# Where there is a version for this processor it replaces the portable one. Not so memmove: its backward string
# instruction is the slowest way to copy.
file(GLOB tuned RELATIVE ${musl}/src ${musl}/src/math/x86_64/*.[cs] ${musl}/src/string/x86_64/mem[cs][pe]*.s)
list(FILTER tuned EXCLUDE REGEX "/fmaf?\\.c$")
foreach(file ${tuned})
  string(REGEX REPLACE "x86_64/(.*)\\.[cs]$" "\\1.c" portable ${file})
  list(REMOVE_ITEM files ${portable})
endforeach()

add_dependency(musl musl/src ${files} ${tuned} setjmp/x86_64/*.s fenv/x86_64/fenv.s ctype/is*.c ctype/to*.c
  ctype/__ctype_b_loc.c ctype/__ctype_to*_loc.c internal/floatscan.c internal/intscan.c internal/shgetc.c
  stdio/snprintf.c stdio/sprintf.c stdio/vsnprintf.c stdio/vsprintf.c stdio/vfprintf.c stdio/fwrite.c
  stdio/__towrite.c stdio/__toread.c stdio/__uflow.c)
target_include_directories(musl PRIVATE ${musl}/arch/x86_64 ${musl}/arch/generic ${musl}/src/include
  ${musl}/src/internal ${musl}/obj/include ${musl}/include)
target_compile_options(musl PRIVATE -std=c99 -nostdinc -ffreestanding -fno-strict-aliasing)
target_compile_definitions(musl PRIVATE _XOPEN_SOURCE=700)
