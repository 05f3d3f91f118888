// Interrupt requests natively: the signal handler only posts a semaphore; a thread waiting on
// it answers the request outside the handler.
#include "tools/vexafs/disk/InterruptRequests.h"

#include <semaphore.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <thread>

namespace vexafs::os {

namespace {

sem_t g_request;

extern "C" void OnSignal(int) { sem_post(&g_request); }  // async-signal-safe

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

void EndProcess(int status) { _exit(status); }

}  // namespace vexafs::os
