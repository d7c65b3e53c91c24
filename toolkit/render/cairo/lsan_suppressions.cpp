// LeakSanitizer suppressions for programs that paint with the toolkit: fontconfig keeps its
// configuration and pattern caches (reached from pango's process-wide font map) until exit.
// Link the object library tessaron_toolkit_lsan_suppressions into sanitizer-built test programs.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n";
}

extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
