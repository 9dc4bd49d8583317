/* The layout that tools/elf_to_pe.py turns into a PE image: a page for the headers, then code, constants and data,
   each on pages of its own. */
ENTRY(ImageEntry)

/* Linked but never reached: Skia's files and contended locks, printf's %m and %ls, and the ways into the compiler of
   Skia's shading language, which is large and needs the string streams. */
fclose = NotInFirmware;
fileno = NotInFirmware;
fopen = NotInFirmware;
fseek = NotInFirmware;
fstat = NotInFirmware;
ftell = NotInFirmware;
mmap = NotInFirmware;
munmap = NotInFirmware;
pread = NotInFirmware;
sem_destroy = NotInFirmware;
sem_init = NotInFirmware;
sem_post = NotInFirmware;
sem_wait = NotInFirmware;
strerror = NotInFirmware;
wctomb = NotInFirmware;
_ZNK15SkRuntimeEffect12getRPProgramEPN4SkSL14DebugTracePrivE = NotInFirmware;
_ZN15SkRuntimeEffect20makeUnoptimizedCloneEv = NotInFirmware;
_ZN15SkRuntimeEffect14MakeFromSourceE8SkStringRKNS_7OptionsEN4SkSL11ProgramKindE = NotInFirmware;

SECTIONS {
  kImageBase = .;
  . = 0x1000;
  .text : { *(.text .text.*) }

  . = ALIGN(0x1000);
  .rodata : {
    kConstructorsBegin = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
    kConstructorsEnd = .;
    *(.rodata .rodata.* .data.rel.ro .data.rel.ro.* .got .got.*)
  }

  . = ALIGN(0x1000);
  .data : { QUAD(0) *(.data .data.*) } /* Never empty, because .bss becomes its tail. */
  .bss : { *(.bss .bss.* COMMON) }

  /* Read by the conversion or by nobody; not part of the PE image. */
  .rela.dyn : { *(.rela.dyn) }
  .dynamic : { *(.dynamic) }
  .dynsym : { *(.dynsym) }
  .dynstr : { *(.dynstr) }
  .hash : { *(.hash) }
  .gnu.hash : { *(.gnu.hash) }

  /DISCARD/ : { *(.eh_frame .eh_frame_hdr .note.* .comment .fini_array) }
}
