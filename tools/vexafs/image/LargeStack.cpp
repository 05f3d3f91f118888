#include "tools/vexafs/image/LargeStack.h"

#include <pthread.h>

namespace vexafs::image {

namespace {

// Address space only: pages are taken as the recursion reaches them. About 250,000 levels.
constexpr size_t kStackBytes = size_t{64} << 20;

struct Job {
  const std::function<int()>* work;
  int result = 0;
};

void* Run(void* argument) {
  Job& job = *static_cast<Job*>(argument);
  job.result = (*job.work)();
  return nullptr;
}

}  // namespace

int RunWithLargeStack(const std::function<int()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return work();
  Job job{&work};
  pthread_t thread;
  const bool sized = pthread_attr_setstacksize(&attributes, kStackBytes) == 0;
  // The library's own writer threads are started with the default attributes.
  pthread_attr_t previous;
  const bool hadDefault = sized && pthread_getattr_default_np(&previous) == 0;
  if (sized) pthread_setattr_default_np(&attributes);
  const bool started = sized && pthread_create(&thread, &attributes, Run, &job) == 0;
  if (started) pthread_join(thread, nullptr);
  if (hadDefault) {
    pthread_setattr_default_np(&previous);
    pthread_attr_destroy(&previous);
  }
  pthread_attr_destroy(&attributes);
  return started ? job.result : work();
}

}  // namespace vexafs::image
