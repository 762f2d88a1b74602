/*
 * Runs queued functions on one owned thread, oldest first. Run wraps a task with
 * MainThreadQueue::TrackHere and queues it, Loop calls it with the mutex released, and WaitIdle
 * sleeps until nothing is queued or running. The mutex guards the queue and the busy and stop
 * flags; once stop is set, Run drops new tasks and WaitIdle returns at once.
 */
#include "platform/sdk/services/task_thread.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"

namespace cs {

TaskThread::TaskThread(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { Loop(); });
  id_ = thread_.get_id();
}

TaskThread::~TaskThread() {
  Stop();
}

void TaskThread::Run(std::function<void()> task, std::optional<double> dueSeconds,
                     double waitLimitSeconds) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
  }
  auto tracked =
      MainThreadQueue::TrackHere(name_ + ": a task", std::move(task), dueSeconds, waitLimitSeconds);
  {
    std::lock_guard lock(mutex_);
    // Checked again because the lock was released during tracking, and Stop may have cleared the
    // queue meanwhile.
    if (stop_) return;
    tasks_.push_back(std::move(tracked));
  }
  wake_.notify_one();
}

void TaskThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stop_ || (tasks_.empty() && !busy_); });
}

void TaskThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stop_ && !thread_.joinable()) return;
    stop_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  idle_.notify_all();
  if (!thread_.joinable()) return;
  if (IsCurrent())
    thread_.detach();  // a task stopping its own thread: it ends when the task returns
  else
    thread_.join();
}

void TaskThread::Loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      busy_ = false;
      if (tasks_.empty()) idle_.notify_all();
      wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
      if (stop_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Set under the same lock as the pop, so WaitIdle cannot see an empty queue while this task
      // has yet to run.
      busy_ = true;
    }
    try {
      task();
    } catch (const std::exception& e) {
      Log::Exception(name_ + ": a task threw: " + e.what());
    } catch (...) {
      Log::Exception(name_ + ": a task threw");
    }
  }
}

}  // namespace cs
