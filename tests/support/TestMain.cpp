// The main of every test program. A run whose filter selects no test fails: a misspelt
// filter, or a suite renamed or removed, would otherwise pass without testing anything.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  if (!testing::GTEST_FLAG(list_tests) && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "no test matches the filter: nothing was run\n");
    return 1;
  }
  return failed;
}
