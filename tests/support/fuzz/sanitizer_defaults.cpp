// AddressSanitizer's defaults for every fuzz target, read by ASan at start-up
// (a plain build never calls it). Freed memory is held back in a quarantine
// to catch a use after free; ASan's default of 256 MB alone would carry a
// target past -rss_limit_mb=64 after a few hundred inputs, so that the limit
// measured the sanitizer and not the code. 4 MB still holds far more than
// one input's worth of freed blocks. Options given in ASAN_OPTIONS win.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4"; }
