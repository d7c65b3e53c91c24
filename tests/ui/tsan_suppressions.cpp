// ThreadSanitizer suppressions for the window tests: pango matches fonts on a thread of its own and
// hands the result over through GLib's locks and fontconfig's atomics, which ThreadSanitizer does
// not see (the libraries are not instrumented), so their accesses look unsynchronised.

extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libfontconfig.so\n"
         "race:libfontconfig.so\n"
         "race:libpango-1.0.so\n"
         "race:libpangoft2-1.0.so\n";
}
