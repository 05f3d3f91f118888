#ifndef VEXA_ABI_HOST_CHECKS_H
#define VEXA_ABI_HOST_CHECKS_H
/* Checks of the C test host: a failed check prints where and what, counts, and lets the
   run go on so that one run reports every broken slot. */

#include <stdint.h>
#include <wchar.h>

/* Number of checks made and of failed checks so far. */
int ChecksMade(void);
int CheckFailures(void);

/* Each returns whether the check held. */
int CheckTrue(int condition, const char* file, int line, const char* what);
int CheckInt(int64_t actual, int64_t expected, const char* file, int line, const char* what);
int CheckPointer(const void* actual, const void* expected, const char* file, int line,
                 const char* what);
int CheckText(const wchar_t* actual, const wchar_t* expected, const char* file, int line,
              const char* what);

#define CHECK(condition) CheckTrue((condition) != 0, __FILE__, __LINE__, #condition)
#define CHECK_INT(actual, expected) \
  CheckInt((int64_t)(actual), (int64_t)(expected), __FILE__, __LINE__, #actual)
#define CHECK_PTR(actual, expected) \
  CheckPointer((const void*)(actual), (const void*)(expected), __FILE__, __LINE__, #actual)
#define CHECK_TEXT(actual, expected) CheckText((actual), (expected), __FILE__, __LINE__, #actual)

#endif
