#pragma once
// The library that a test copies the library needing it away from.
#if defined(_WIN32)
#define VEXA_TEST_EXPORT __declspec(dllexport)
#else
#define VEXA_TEST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VEXA_TEST_EXPORT int VexaTestAbsent();
