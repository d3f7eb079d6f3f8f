// Whether this test program runs under AddressSanitizer, whose shadow memory
// makes a limit on the address space meaningless.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MORV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORV_UNDER_ASAN 1
#endif
#endif
