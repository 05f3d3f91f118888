#pragma once
// A few threads ("lanes"), each running queued jobs one at a time, in the order queued to it;
// jobs go to the lanes in turn. The caller waits while the lane it queues to is full, so only
// a few jobs (and what they hold open) wait at any time.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vexafs::commands {

// How many files extract copies, and validate compares, at once.
constexpr size_t kContentLanes = 3;

template <class Job>
class Lanes {
 public:
  // run is called on a lane's thread with the job and the lane's number (0 to lanes - 1).
  Lanes(size_t lanes, std::function<void(Job&, size_t)> run) : m_run(std::move(run)) {
    for (size_t i = 0; i < lanes; ++i) m_lanes.push_back(std::make_unique<Lane>());
    for (size_t i = 0; i < lanes; ++i) m_lanes[i]->thread = std::thread([this, i] { Run(i); });
  }
  ~Lanes() { Finish(); }
  Lanes(const Lanes&) = delete;
  Lanes& operator=(const Lanes&) = delete;

  void Queue(Job job) {
    m_next = (m_next + 1) % m_lanes.size();
    Push(*m_lanes[m_next], std::optional<Job>(std::move(job)));
  }

  // Waits until every queued job has run.
  void Finish() {
    if (m_finished) return;
    m_finished = true;
    for (auto& lane : m_lanes) Push(*lane, std::nullopt);
    for (auto& lane : m_lanes) lane->thread.join();
  }

 private:
  // Open jobs waiting per lane: enough to keep a lane busy, few enough for the handle limit.
  static constexpr size_t kQueuedPerLane = 4;

  struct Lane {
    std::deque<std::optional<Job>> jobs;  // nullopt: stop
    std::condition_variable changed;
    std::thread thread;
  };

  // An idle lane is woken once its queue is full (or told to stop), not for every job: a
  // wake-up costs more than copying a small file, and full queues keep every lane busy.
  void Push(Lane& lane, std::optional<Job> job) {
    bool wake = false;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      lane.changed.wait(lock, [&lane] { return lane.jobs.size() < kQueuedPerLane; });
      wake = !job || lane.jobs.size() + 1 == kQueuedPerLane;
      lane.jobs.push_back(std::move(job));
    }
    if (wake) lane.changed.notify_all();
  }

  void Run(size_t index) {
    Lane& lane = *m_lanes[index];
    for (;;) {
      std::optional<Job> job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        lane.changed.wait(lock, [&lane] { return !lane.jobs.empty(); });
        job = std::move(lane.jobs.front());
        lane.jobs.pop_front();
      }
      lane.changed.notify_all();
      if (!job) return;
      m_run(*job, index);
    }
  }

  std::function<void(Job&, size_t)> m_run;
  std::mutex m_mutex;  // guards the queues
  std::vector<std::unique_ptr<Lane>> m_lanes;
  size_t m_next = 0;
  bool m_finished = false;
};

}  // namespace vexafs::commands
