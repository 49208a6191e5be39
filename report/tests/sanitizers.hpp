// Whether this test was built under a sanitizer that keeps memory of its
// own, with either compiler: GCC says so by a macro, clang by
// __has_feature.
#ifndef REPORT_TESTS_SANITIZERS_HPP
#define REPORT_TESTS_SANITIZERS_HPP

#if defined(__SANITIZE_ADDRESS__)
#define TAPER_TESTS_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define TAPER_TESTS_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)  // nested: GCC before 14 cannot parse __has_feature(...) at all
#if __has_feature(address_sanitizer)
#define TAPER_TESTS_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define TAPER_TESTS_THREAD_SANITIZER 1
#endif
#endif

#endif  // REPORT_TESTS_SANITIZERS_HPP
