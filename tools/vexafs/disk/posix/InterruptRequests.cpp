// Interrupt requests natively: the signal handler only posts a semaphore; a thread waiting on
// it answers the request outside the handler.
#include "tools/vexafs/disk/InterruptRequests.h"

#include <semaphore.h>
#include <atomic>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <thread>

namespace vexafs::os {

namespace {

sem_t g_request;
std::atomic<bool> g_requested{false};  // lock-free, so safe to set in the handler

extern "C" void OnSignal(int) {  // async-signal-safe
  g_requested.store(true);
  sem_post(&g_request);
}

}  // namespace

void CatchInterruptRequests(void (*respond)()) {
  sem_init(&g_request, 0, 0);
  std::thread([respond] {
    while (sem_wait(&g_request) != 0 && errno == EINTR) {
    }
    respond();
  }).detach();
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the work goes on until it sees the request
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool InterruptRequested() { return g_requested.load(); }

void EndProcess(int status) { _exit(status); }

}  // namespace vexafs::os
