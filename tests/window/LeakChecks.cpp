// LeakSanitizer reads its defaults from this hook: the window tests' suppressions file, for the
// allocations SDL and Mesa keep until exit. Without a sanitizer nothing calls it.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" PESTCONTROL_TEST_DATA "/../window/lsan.supp";
}
