// The runs of query/wire.h: a script's statements as one job on the session's thread, their
// answers taken in order on the GUI thread.
#include <algorithm>

#include "query/wire_internal.h"

namespace ruv {

using namespace wire_detail;

struct wire_run::state {
  reader read;
  // Before the first wire_connect: the statements not run yet, each run in next().
  bool direct = false;
  std::deque<std::string> direct_pending;
  // Through the wire: the run's job on the session that was current when it began.
  std::shared_ptr<session> on;
  std::shared_ptr<job> j;
  std::size_t taken = 0;
  std::size_t added = 0;
  // The run's waits, and a Cancel of one of them: the answers that were in are given as they
  // came, and the run ends at the first statement not answered (wait.sent: it went out).
  run_wait wait;
  bool cancel_pending = false;  // cancelled, and the connection not closed yet
};

// How many answers a run's caller sleeps for at most when it has caught up with the session's
// thread: woken once for them, not once for each.
constexpr std::size_t answer_batch = 64;

wire_run::wire_run(reader read) : d_(std::make_unique<state>()) {
  d_->read = std::move(read);
  gui_state& g = gui();
  d_->direct = !g.started;
  if (d_->direct || g.waiting || !g.connected || !g.current) return;  // next() says why
  d_->j = std::make_shared<job>();
  d_->j->kind = job_kind::run;
  d_->j->run_read = d_->read;
  d_->on = g.current;
  d_->wait.began.start();
  d_->wait.since_events.start();
  d_->wait.bytes_at_start = received_now();
  submit(*d_->on, d_->j);
}

namespace {

// A run's connection (on) ends as a Cancel ends it; sent: the statement cancelled went out.
void close_cancelled(const std::shared_ptr<session>& on, bool sent) {
  if (gui().current != on) return;  // logged out or in again meanwhile: nothing of the run's left
  close_on_cancel(sent);
}

}  // namespace

std::vector<wire_run::left_statement> wire_run::drop() {
  std::vector<left_statement> left;
  if (!d_->j) return left;
  const auto add_answered = [&](run_step& step) {
    left_statement l;
    l.text = std::move(step.text);
    l.sent_at_ms = step.sent_at_ms;
    l.answered = true;
    l.how = exec_status(step.ok, step.error);
    l.exchange_ns = step.exchange_ns;
    left.push_back(std::move(l));
  };
  // What a Cancel kept, then what came after it or without one.
  for (run_step& step : d_->wait.kept) add_answered(step);
  d_->wait.kept.clear();
  {
    std::lock_guard lk(shared().mu);
    job& j = *d_->j;
    j.run_stop = true;
    for (run_step& step : j.steps) add_answered(step);
    j.steps_taken += j.steps.size();
    j.steps.clear();
    if (!j.done && j.run_begun > d_->taken + left.size()) {
      left_statement l;
      l.text = j.in_flight;  // the session's thread only reads it until its answer
      l.sent_at_ms = j.in_flight_at_ms;
      left.push_back(std::move(l));
    }
  }
  d_->on->jobs_cv.notify_all();
  d_->taken += left.size();
  return left;
}

bool wire_run::cancel_came_late() const { return d_->wait.cancelled && !d_->wait.sent; }

wire_run::~wire_run() {
  delete d_->wait.dialog.data();
  // Cancelled after the last answer the caller took: the connection is closed all the same.
  if (d_->cancel_pending) close_cancelled(d_->on, d_->wait.sent);
  if (!d_->j) return;
  // The statement under way is answered; nothing after it is sent.
  {
    std::lock_guard lk(shared().mu);
    if (d_->j->done) return;
    d_->j->run_stop = true;
  }
  d_->on->jobs_cv.notify_all();
}

void wire_run::add(const char* text, int32_t len) {
  std::string statement(text ? text : "", text && len > 0 ? size_t(len) : 0);
  if (d_->direct) {
    d_->direct_pending.push_back(std::move(statement));
    return;
  }
  if (!d_->j) return;
  {
    std::lock_guard lk(shared().mu);
    d_->j->run_pending.push_back(std::move(statement));
  }
  ++d_->added;
  d_->on->jobs_cv.notify_all();
}

void wire_run::finish() {
  if (!d_->j) return;
  {
    std::lock_guard lk(shared().mu);
    d_->j->run_complete = true;
  }
  d_->on->jobs_cv.notify_all();
}

wire_run::answer wire_run::next(const char* text, int32_t len) {
  gui_state& g = gui();
  answer a;
  // The statement's answer, as the session's thread handed it over.
  const auto take = [&](run_step& step) -> answer {
    ++d_->taken;
    take_exec_status(step.ok, step.error);
    if (step.read_failure) std::rethrow_exception(step.read_failure);
    a.ok = step.ok;
    a.read_ok = step.read_ok;
    a.exchange_ns = step.exchange_ns;
    a.product = std::move(step.product);
    return a;
  };
  if (d_->direct) {
    if (d_->direct_pending.empty()) {
      g.last = wire_status{wire_result::refused, false, QString()};
      return a;
    }
    const std::string statement = std::move(d_->direct_pending.front());
    d_->direct_pending.pop_front();
    datas* d = exec_here(statement.data(), int32_t(statement.size()), &a.exchange_ns);
    a.ok = d != nullptr;
    if (d) read_here(d, [&](const datas* result, read_progress& progress) { a.read_ok = d_->read(result, progress, a.product); }, nullptr);
    return a;
  }
  if (g.waiting) {
    g.last = wire_status{wire_result::busy, false, QString()};
    return a;
  }
  if (d_->cancel_pending) {
    // After a Cancel: the answers that were in, then the end.
    if (!d_->wait.kept.empty()) {
      run_step step = std::move(d_->wait.kept.front());
      d_->wait.kept.pop_front();
      return take(step);
    }
    d_->cancel_pending = false;
    close_cancelled(d_->on, d_->wait.sent);
    return a;
  }
  if (!d_->j || !g.connected || g.current != d_->on) {
    g.last = wire_status{wire_result::closed, false, QString()};
    return a;
  }
  const std::size_t k = d_->taken;
  const std::shared_ptr<session> s = d_->on;
  const std::shared_ptr<job> j = d_->j;
  bool in = false;
  {
    std::lock_guard lk(shared().mu);
    in = answered_locked(*j, k);
  }
  // An answer already in is taken without a wait (the usual case while the session's thread
  // runs ahead of this one).
  // Else the wait sleeps for the answers of the statements given so far, up to a batch, and
  // takes this one as soon as the quiet wait is over.
  const std::size_t batch_end = d_->added > k ? std::min(k + answer_batch, d_->added) - 1 : k;
  // Answers in at once, or within the quiet wait, keep this thread from the window's events:
  // it takes them in now and then (the run's dialog shows once the run has lasted its delay,
  // and its Cancel reaches the statements not answered yet).
  const bool waited = in || wait_for(s, j, first_line(text, len), d_->wait.bytes_at_start, k, batch_end, &d_->wait);
  if (!waited || (d_->wait.since_events.elapsed() >= breath_ms && !breathe(s, j, first_line(text, len), d_->wait))) {
    d_->cancel_pending = true;
    return next(text, len);
  }
  run_step step;
  bool answered = false;
  {
    std::lock_guard lk(shared().mu);
    answered = j->steps_taken == k && !j->steps.empty();
    if (answered) {
      step = std::move(j->steps.front());
      j->steps.pop_front();
      ++j->steps_taken;
    }
  }
  if (!answered) {
    // The run ended before this statement (it was not sent): the caller went on past a
    // failure the run stopped at.
    g.last = wire_status{wire_result::refused, false, QString()};
    return a;
  }
  return take(step);
}

}  // namespace ruv
