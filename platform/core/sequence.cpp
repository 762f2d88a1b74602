/*
 * Runs coroutines as cooperative sequences. Start registers a coroutine and resumes it at once; a
 * wait records its condition in the promise through Suspend or StartChild, and the per-frame
 * Resume passes continue those whose condition holds. Ending or stopping goes through Kill, which
 * destroys the coroutine frame but only marks the entry dead. Kill and the passes leave freeing to
 * Compact until depth_ is back at 0, because callers further up the stack still hold Entry
 * pointers and indexes.
 */
#include "platform/core/sequence.h"

#include <exception>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cs {

void Sequence::promise_type::unhandled_exception() {
  // No exception leaves a sequence: it ends, and the log says why.
  try {
    // Rethrows to recover the type for the handlers. Returning normally takes the coroutine to its
    // final suspend, so h.done() turns true and a waiting parent continues.
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("sequence ended by an exception: ") + e.what());
  } catch (...) {
    Log::Exception("sequence ended by an unknown exception");
  }
}

bool Sequence::ChildAwaiter::await_suspend(Handle parent) {
  SequenceScheduler* s = parent.promise().scheduler;
  // Takes the frame over from the raw handle, so the early return destroys it. Returning false
  // lets the parent run on without the child.
  Sequence owned(child);
  child = {};
  if (!s) return false;
  return s->StartChild(std::move(owned), parent);
}

namespace detail {
bool Suspend(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> pred,
             uint64_t wait_for) {
  SequenceScheduler* s = h.promise().scheduler;
  if (!s) return false;
  return s->Suspend(h, kind, seconds, std::move(pred), wait_for);
}
}  // namespace detail

SequenceScheduler::~SequenceScheduler() {
  StopEverything();
}

SequenceScheduler::Entry* SequenceScheduler::Find(uint64_t id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

uint64_t SequenceScheduler::Add(Sequence::Handle h, Behaviour* owner) {
  auto e = std::make_unique<Entry>();
  // Ids are not reused, so a stale handle finds nothing once its entry is gone; 0 stands for no
  // sequence.
  e->id = next_id_++;
  e->h = h;
  e->owner = owner;
  h.promise().scheduler = this;
  h.promise().id = e->id;
  by_id_[e->id] = e.get();
  entries_.push_back(std::move(e));
  ++live_;
  if (owner) ++owner->sequence_count_;
  return next_id_ - 1;
}

SequenceHandle SequenceScheduler::Start(Sequence seq, Behaviour* owner) {
  if (!seq.valid()) return {};
  uint64_t id = Add(seq.release(), owner);
  // The sequence may end and its entry be freed in here, so the id is kept in a local.
  Resume(Find(id));
  return SequenceHandle{id};
}

bool SequenceScheduler::StartChild(Sequence child, Sequence::Handle parent) {
  Entry* p = Find(parent.promise().id);
  if (!p) return false;
  uint64_t id = Add(child.release(), p->owner);
  Entry* c = Find(id);
  c->parent = p->id;
  p->child = id;
  auto& pp = parent.promise();
  pp.kind = WaitKind::Sequence;
  pp.wait_for = id;
  pp.frame_set = time_->frameCount;
  // Run the child to its first wait now; the parent stays suspended either way, and is resumed
  // by the child's end (which may already have happened).
  Resume(c);
  return true;
}

bool SequenceScheduler::Suspend(Sequence::Handle h, WaitKind kind, double seconds,
                                std::function<bool()> pred, uint64_t wait_for) {
  auto& p = h.promise();
  if (kind == WaitKind::Sequence) {
    Entry* target = Find(wait_for);
    if (!target || !target->alive) return false;  // already over: carry on
  }
  p.kind = kind;
  // Ready demands a later frame than this one, so even a zero-second wait takes a frame.
  // WaitForSeconds{1.5f} at time 10 sets until to 11.5.
  p.frame_set = time_->frameCount;
  p.predicate = std::move(pred);
  p.wait_for = wait_for;
  if (kind == WaitKind::Scaled) p.until = time_->time + seconds;
  if (kind == WaitKind::Realtime) p.until = time_->unscaledTime + seconds;
  return true;
}

void SequenceScheduler::Resume(Entry* e) {
  if (!e || !e->alive || e->running) return;
  e->h.promise().kind = WaitKind::None;
  e->h.promise().predicate = nullptr;
  e->running = true;
  ++depth_;
  e->h.resume();
  --depth_;
  e->running = false;
  // Also carries out a stop requested while the body was running, when its frame could not be
  // destroyed.
  if (e->stop_requested || e->h.done()) {
    Finish(e);
  }
}

void SequenceScheduler::Finish(Entry* e) {
  if (!e->alive) return;
  uint64_t parent = e->parent;
  uint64_t id = e->id;
  bool stopped = e->stop_requested;
  Kill(e);  // may free e
  if (parent && !stopped) {
    Entry* p = Find(parent);
    if (p && p->alive && p->child == id) {
      p->child = 0;
      // A parent still running has only just started this child; a later ResumeUpdate continues it
      // through Ready.
      if (!p->running) Resume(p);
    }
  }
}

void SequenceScheduler::Kill(Entry* e) {
  if (!e->alive) return;
  if (e->running) {  // it is executing further up the stack: end it when it next waits
    e->stop_requested = true;
    return;
  }
  // Marked dead before destroy(), as destructors in the frame may call back into the scheduler.
  e->alive = false;
  --live_;
  if (e->owner) --e->owner->sequence_count_;
  uint64_t child = e->child;
  e->h.destroy();
  e->h = {};
  dirty_ = true;
  if (child) {
    if (Entry* c = Find(child)) {
      c->parent = 0;
      if (c->running)
        c->stop_requested = true;
      else
        Kill(c);
    }
  }
  if (depth_ == 0) Compact();
}

void SequenceScheduler::Stop(SequenceHandle h) {
  Entry* e = Find(h.id);
  if (!e || !e->alive) return;
  // Stopping a child also stops the sequence waiting on it, as they are one chain.
  Entry* root = e;
  // If A waits on B and B on C, stopping C climbs to A, and Kill then works down the child links.
  while (root->parent) {
    Entry* p = Find(root->parent);
    if (!p || !p->alive) break;
    root = p;
  }
  if (root->running) {
    root->stop_requested = true;
    if (e != root) Kill(e);
    return;
  }
  Kill(root);
}

void SequenceScheduler::StopAll(Behaviour* owner) {
  if (!owner || owner->sequence_count_ == 0) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (e->alive && e->owner == owner) {
      if (e->running) {
        e->stop_requested = true;
      } else {
        // Held above 0 so that Kill does not compact entries_ while i indexes it.
        ++depth_;
        Kill(e);
        --depth_;
      }
    }
  }
  if (depth_ == 0) Compact();
}

void SequenceScheduler::StopEverything() {
  ++depth_;
  for (auto& e : entries_) {
    if (e->alive && !e->running) {
      e->child = 0;
      Kill(e.get());
    }
  }
  --depth_;
  Compact();
}

bool SequenceScheduler::IsRunning(SequenceHandle h) const {
  Entry* e = Find(h.id);
  // A requested stop counts as ended even while the body still executes.
  return e && e->alive && !e->stop_requested;
}

bool SequenceScheduler::Ready(const Entry& e) const {
  const auto& p = e.h.promise();
  switch (p.kind) {
    case WaitKind::NextFrame:
      return time_->frameCount > p.frame_set;
    case WaitKind::Scaled:
      return time_->frameCount > p.frame_set && time_->time >= p.until;
    case WaitKind::Realtime:
      return time_->frameCount > p.frame_set && time_->unscaledTime >= p.until;
    case WaitKind::Until:
      // An empty predicate never becomes ready here, whereas While lets it pass on the next frame.
      return time_->frameCount > p.frame_set && p.predicate && p.predicate();
    case WaitKind::While:
      return time_->frameCount > p.frame_set && !(p.predicate && p.predicate());
    case WaitKind::Sequence: {
      Entry* t = Find(p.wait_for);
      // No frame check, so this wait can end in the frame it began. WaitFor sets no parent link
      // and relies on this poll.
      return !t || !t->alive;
    }
    default:
      return false;
  }
}

void SequenceScheduler::ResumeUpdate() {
  ++depth_;
  // Sequences started during the pass are appended beyond n and left for a later one.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (!e->alive || e->running) continue;
    if (Ready(*e)) Resume(e);
  }
  --depth_;
  if (dirty_ && depth_ == 0) Compact();
}

void SequenceScheduler::ResumeFixed() {
  ++depth_;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    // Each slot is visited once, so a sequence that waits for Fixed again in its turn stays until
    // the next call.
    if (e->alive && !e->running && e->h.promise().kind == WaitKind::Fixed) Resume(e);
  }
  --depth_;
  if (dirty_ && depth_ == 0) Compact();
}

void SequenceScheduler::ResumeEndOfFrame() {
  ++depth_;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->alive && !e->running && e->h.promise().kind == WaitKind::EndOfFrame) Resume(e);
  }
  --depth_;
  if (dirty_ && depth_ == 0) Compact();
}

void SequenceScheduler::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
    if (e->alive) return false;
    // Unmapped before its unique_ptr is destroyed, so Find cannot return a freed entry.
    by_id_.erase(e->id);
    return true;
  });
}

}  // namespace cs
