/*
 * Counts checks and reports the failed ones on stderr without stopping the run. Each check
 * function raises g_checks before it compares, returns 1 on success, and otherwise goes through
 * Fail, which raises g_failures and prints the start of the message. The counters are plain
 * statics shared by all callers, with no locking.
 */
#include "HostChecks.h"

#include <stdio.h>

static int g_checks = 0;
static int g_failures = 0;

int CheckFailures(void) { return g_failures; }
int ChecksMade(void) { return g_checks; }

/* Leaves the line open, so the caller must add its details and the newline. */
static void Fail(const char* file, int line, const char* what) {
  ++g_failures;
  fprintf(stderr, "%s:%d: check failed: %s", file, line, what);
}

int CheckTrue(int condition, const char* file, int line, const char* what) {
  ++g_checks;
  if (condition) return 1;
  Fail(file, line, what);
  fputc('\n', stderr);
  return 0;
}

int CheckInt(int64_t actual, int64_t expected, const char* file, int line, const char* what) {
  ++g_checks;
  if (actual == expected) return 1;
  Fail(file, line, what);
  fprintf(stderr, " is %lld (0x%llx), expected %lld (0x%llx)\n", (long long)actual,
          (unsigned long long)actual, (long long)expected, (unsigned long long)expected);
  return 0;
}

int CheckPointer(const void* actual, const void* expected, const char* file, int line,
                 const char* what) {
  ++g_checks;
  if (actual == expected) return 1;
  Fail(file, line, what);
  fprintf(stderr, " is %p, expected %p\n", actual, expected);
  return 0;
}

/* Prints a wide text as UTF-16 code units where it is not plain ASCII. */
static void PrintText(const wchar_t* text) {
  if (text == NULL) {
    fputs("(null)", stderr);
    return;
  }
  fputc('"', stderr);
  for (; *text != 0; ++text) {
    if (*text >= 0x20 && *text < 0x7F)
      fputc((int)*text, stderr);
    else
      fprintf(stderr, "\\u%04x", (unsigned)*text);
  }
  fputc('"', stderr);
}

/* NULL on either side fails, even when both are NULL, because wcscmp must not receive one. */
int CheckText(const wchar_t* actual, const wchar_t* expected, const char* file, int line,
              const char* what) {
  ++g_checks;
  if (actual != NULL && expected != NULL && wcscmp(actual, expected) == 0) return 1;
  Fail(file, line, what);
  fputs(" is ", stderr);
  PrintText(actual);
  fputs(", expected ", stderr);
  PrintText(expected);
  fputc('\n', stderr);
  return 0;
}
