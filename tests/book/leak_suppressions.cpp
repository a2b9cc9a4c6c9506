// fontconfig keeps its configuration and font set for the life of the
// process (pango's font map holds them), so LeakSanitizer would report them
// at every exit. Our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
