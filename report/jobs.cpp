#include "report/jobs.hpp"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "report/methods/methods.hpp"

namespace taper {

unsigned jobs_for(const Options& options) {
  if (options.batch == nullptr || options.session != nullptr) return 1;
  if (options.jobs != 0) return options.jobs;
  if (std::strcmp(options.batch, "-") == 0 && ::isatty(STDIN_FILENO) == 1) return 1;
  cpu_set_t cpus;
  const int available = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return static_cast<unsigned>(std::clamp(available, 1, static_cast<int>(kMaxJobs)));
}

namespace {

// A chunk ends at the first row of another id once it holds this much
// input or this many rows, and in a group that long anyway.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kChunkRows = 1024;
constexpr std::size_t kLongest = 4;  // times the above
// How far ahead the run is told of a row's id.
constexpr std::size_t kLookAhead = 8;

// What the source gave, as the run asks for it again: a row, a refusal,
// the end or a read error.
struct Item {
  Step step;
  Row row;  // its views into the chunk's copies, once the chunk is read
  std::string why;
  std::size_t line;
  std::uint64_t consumed;
  std::size_t id_at, id_size;  // the row's id, or the refused row's, in the arena
  std::array<std::size_t, 4> text_at{}, text_size{};
  std::array<std::size_t, std::size(kTraceNames)> trace_at{}, trace_size{};  // a session's columns after them
  std::size_t sphere_at = 0, spheres = 0;                                    // of three or more, in the chunk's spheres
  std::size_t sphere_text_at = 0, sphere_texts = 0;                          // and their texts, in its sphere_texts
  std::size_t bore = 0;                                                      // in the chunk's bores
  std::size_t out_at = 0, out_size = 0;  // its row as written ahead, in the chunk's text
  bool grouped = false;                  // as it was written
};

struct Chunk {
  std::vector<Item> items;
  std::string arena;                                           // the ids and the readings' texts
  std::vector<Sphere> spheres;                                 // the rows' of three spheres or more
  std::vector<std::pair<std::size_t, std::size_t>> sphere_at;  // their texts in the arena
  std::vector<std::string_view> sphere_texts;                  // the same, once the chunk is read
  std::vector<Bore> bores;
  std::string text;    // the rows written ahead
  bool flush = false;  // the reader waited for input after it: what it holds is sent on at once
  bool figured = false;
  std::size_t input = 0;  // bytes of input
};

class AheadSource final : public Source {
 public:
  AheadSource(std::unique_ptr<Source> batch, unsigned jobs, const RunInfo& run, MakeWriter write_ahead, bool hold)
      : batch_(std::move(batch)),
        context_(run.context),
        run_{context_, run.batch, batch_->name(), run.record, run.details},
        write_ahead_(write_ahead),
        hold_(hold),
        most_(jobs + 2) {
    batch_->before_read([this](int fd) { return wait_for_input(fd); });
    // The signals stay with the run's thread, whose handler removes the
    // files it writes and whose holds keep them off while a file is renamed.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    reader_ = std::thread([this] { read(); });
    for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this] { work(); });
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  ~AheadSource() override {
    {
      const std::lock_guard lock(mutex_);
      stop_.set = true;
    }
    room_.notify_all();
    work_.notify_all();
    reader_.join();
    for (std::thread& w : workers_) w.join();
  }

  AheadSource(const AheadSource&) = delete;
  AheadSource& operator=(const AheadSource&) = delete;

  Step next(Row& row, std::string& why) override {
    for (;;) {
      if (current_ != nullptr && at_ < current_->items.size()) {
        item_ = &current_->items[at_++];
        if (item_->step == Step::row) row = item_->row;
        if (item_->step != Step::row) why = item_->why;
        ended_ = item_->step == Step::end || item_->step == Step::read_error;
        return item_->step;
      }
      if (ended_) return Step::end;
      if (current_ != nullptr && current_->flush) std::fflush(stdout);
      std::unique_lock lock(mutex_);
      if (current_ != nullptr) {
        spare_.push_back(std::move(ready_.front()));  // its room kept for another chunk
        ready_.pop_front();
        current_ = nullptr;
        room_.notify_one();
      }
      figured_.wait(lock, [&] { return !ready_.empty() && ready_.front()->figured; });
      current_ = ready_.front().get();
      at_ = 0;
    }
  }

  bool batch() const override { return true; }
  std::string where() const override { return std::string(batch_->name()) + ":" + std::to_string(line()); }
  std::size_t line() const override { return item_ != nullptr ? item_->line : 0; }
  std::string_view refused_id() const override {
    return item_ != nullptr && item_->step == Step::refused ? view(*current_, item_->id_at, item_->id_size) : "";
  }
  std::uint64_t consumed() const override { return item_ != nullptr ? item_->consumed : 0; }
  std::uint64_t size() const override { return batch_->size(); }
  std::string_view name() const override { return batch_->name(); }
  Figured ahead() const override {
    if (item_ == nullptr || item_->step != Step::row) return {};
    const std::string_view text = std::string_view(current_->text).substr(item_->out_at, item_->out_size);
    const std::size_t later = at_ + kLookAhead;
    const bool row_later = later < current_->items.size() && current_->items[later].step == Step::row &&
                           !current_->items[later].row.id_is_line;  // whose id the run looks up
    return {&current_->bores[item_->bore], text, item_->grouped, row_later ? current_->items[later].row.id : ""};
  }

 private:
  static std::string_view view(const Chunk& chunk, std::size_t at, std::size_t size) {
    return std::string_view(chunk.arena).substr(at, size);
  }

  // The reader: every item of the batch into chunks, each handed to the
  // workers once full, or once the input would keep it waiting, and the
  // chunk of the end or of a read error last.
  void read() {
    Row row;
    std::string why;
    std::uint64_t before = 0;
    for (;;) {
      const Step step = batch_->next(row, why);
      if (stopped()) return;
      if (filling_ != nullptr && step == Step::row && full(*filling_, row.id) && !publish()) return;
      if (filling_ == nullptr) filling_ = spare();
      Chunk& c = *filling_;
      const std::uint64_t consumed = batch_->consumed();
      Item item{step, row, step == Step::row ? std::string() : why, batch_->line(), consumed, c.arena.size(), 0};
      const std::string_view id = step == Step::row ? row.id : batch_->refused_id();
      item.id_size = id.size();
      c.arena += id;
      if (step == Step::row) {
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
          item.text_at[i] = c.arena.size();
          item.text_size[i] = row.texts[i].size();
          c.arena += row.texts[i];
        }
        for (std::size_t i = 0; i < row.trace.size(); ++i) {
          item.trace_at[i] = c.arena.size();
          item.trace_size[i] = row.trace[i].size();
          c.arena += row.trace[i];
        }
        item.sphere_at = c.spheres.size();
        item.spheres = row.spheres.size();
        c.spheres.insert(c.spheres.end(), row.spheres.begin(), row.spheres.end());
        item.sphere_text_at = c.sphere_at.size();
        item.sphere_texts = row.sphere_texts.size();
        for (const std::string_view text : row.sphere_texts) {
          c.sphere_at.emplace_back(c.arena.size(), text.size());
          c.arena += text;
        }
        last_id_.assign(row.id);
      }
      c.input += static_cast<std::size_t>(consumed - before);
      before = consumed;
      c.items.push_back(std::move(item));
      if (step == Step::end || step == Step::read_error) {
        publish();
        return;
      }
    }
  }

  // The chunk is full before a row of this id.
  bool full(const Chunk& c, std::string_view id) const {
    const bool long_enough = c.input >= kChunkBytes || c.items.size() >= kChunkRows;
    const bool too_long = c.input >= kLongest * kChunkBytes || c.items.size() >= kLongest * kChunkRows;
    return too_long || (long_enough && id != last_id_);
  }

  // Before the reader waits for input: the rows read so far go on, so that
  // a pipe's reader sees the report of each row as soon as it is read. The
  // input ends when the run has stopped.
  bool wait_for_input(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) != 0) return !stopped();
    if (filling_ != nullptr && !filling_->items.empty()) {
      filling_->flush = true;
      if (!publish()) return false;
    }
    while (!stopped()) {
      if (::poll(&p, 1, 100) != 0) return true;
    }
    return false;
  }

  // Hands the chunk being filled to the workers and the run, once fewer
  // than the most are held; false when the run has stopped.
  bool publish() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopped() || ready_.size() < most_; });
    if (stopped()) return false;
    todo_.push_back(filling_.get());
    ready_.push_back(std::move(filling_));
    work_.notify_one();
    return true;
  }

  // An empty chunk, with the room of one that the run is done with where
  // there is one: the memory stays that of the chunks held at once.
  std::unique_ptr<Chunk> spare() {
    std::unique_ptr<Chunk> chunk;
    {
      const std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        chunk = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (chunk == nullptr) {
      chunk = std::make_unique<Chunk>();
      chunk->items.reserve(kLongest * kChunkRows + 1);
      return chunk;
    }
    chunk->items.clear();
    chunk->arena.clear();
    chunk->spheres.clear();
    chunk->sphere_at.clear();
    chunk->sphere_texts.clear();
    chunk->bores.clear();
    chunk->text.clear();
    chunk->flush = chunk->figured = false;
    chunk->input = 0;
    return chunk;
  }

  // Asked once a row: without the lock, which the workers take.
  bool stopped() const { return stop_.set.load(std::memory_order_relaxed); }

  // A worker: each chunk's rows figured and, with a format, written.
  void work() {
    const std::unique_ptr<Writer> writer = write_ahead_ != nullptr ? write_ahead_(run_) : nullptr;
    for (;;) {
      Chunk* c;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return stopped() || !todo_.empty(); });
        if (stopped() || todo_.empty()) return;
        c = todo_.front();
        todo_.pop_front();
      }
      figure_chunk(*c, writer.get());
      {
        const std::lock_guard lock(mutex_);
        c->figured = true;
      }
      figured_.notify_one();
    }
  }

  void figure_chunk(Chunk& c, Writer* writer) const {
    const Context& context = run_.context;
    std::vector<std::size_t> rows;  // the items that have figures, in order
    c.bores.reserve(c.items.size());
    for (const auto& [at, size] : c.sphere_at) c.sphere_texts.push_back(view(c, at, size));
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      Item& item = c.items[i];
      if (item.step != Step::row) continue;
      item.row.id = view(c, item.id_at, item.id_size);
      // Every view of the row into the chunk's own copies.
      for (std::size_t t = 0; t < item.row.texts.size(); ++t) {
        item.row.texts[t] = view(c, item.text_at[t], item.text_size[t]);
      }
      for (std::size_t t = 0; t < item.row.trace.size(); ++t) {
        item.row.trace[t] = view(c, item.trace_at[t], item.trace_size[t]);
      }
      item.row.spheres = std::span(c.spheres).subspan(item.sphere_at, item.spheres);
      item.row.sphere_texts = std::span(c.sphere_texts).subspan(item.sphere_text_at, item.sphere_texts);
      item.bore = c.bores.size();
      c.bores.push_back(figure(item.row, context));
      if (c.bores.back().report.failure == nullptr) rows.push_back(i);
    }
    if (writer == nullptr) return;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      Item& item = c.items[rows[k]];
      Bore& bore = c.bores[item.bore];
      // With a standard a row is written once it is known whether a group
      // holds it: taken here from its neighbours in the chunk, and put
      // right by the run where the chunk's edge hides them.
      const auto same = [&](std::size_t other) { return c.items[rows[other]].row.id == item.row.id; };
      item.grouped = hold_ && ((k > 0 && same(k - 1)) || (k + 1 < rows.size() && same(k + 1)));
      bore.grouped = item.grouped;
      item.out_at = c.text.size();
      writer->bore(c.text, bore);
      item.out_size = c.text.size() - item.out_at;
      // Room for all the chunk's rows at once, reckoned generously from the
      // first (what is not written is never touched): a text that grew by
      // doubling would leave its smaller copies in the worker's heap.
      if (k == 0) c.text.reserve(2 * (item.out_size + 64) * rows.size() + c.input);
      bore.grouped = false;
    }
  }

  const std::unique_ptr<Source> batch_;
  // The workers' own copies: a worker may start, or end, after the run's
  // have gone.
  const Context context_;
  const RunInfo run_;
  const MakeWriter write_ahead_;  // nullptr: the rows are figured, not written
  const bool hold_;
  const std::size_t most_;  // chunks held at once
  std::thread reader_;
  std::vector<std::thread> workers_;
  std::unique_ptr<Chunk> filling_;  // the reader's
  std::string last_id_;             // the reader's: of the last row

  std::mutex mutex_;
  std::condition_variable room_;               // for the reader: a chunk fewer is held
  std::condition_variable work_;               // for the workers: a chunk to figure
  std::condition_variable figured_;            // for the run: a chunk figured
  std::vector<std::unique_ptr<Chunk>> spare_;  // chunks the run is done with
  std::deque<std::unique_ptr<Chunk>> ready_;   // in the input's order, figured or not
  std::deque<Chunk*> todo_;                    // not yet taken by a worker
  // Set under the lock, so that no wait misses it; on a line of its own,
  // which the others' locking leaves alone.
  struct alignas(64) Flag {
    std::atomic<bool> set = false;
  } stop_;

  // The run's.
  Chunk* current_ = nullptr;
  std::size_t at_ = 0;
  const Item* item_ = nullptr;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Source> figure_ahead(std::unique_ptr<Source> batch, unsigned jobs, const RunInfo& run,
                                     MakeWriter write_ahead, bool hold) {
  return std::make_unique<AheadSource>(std::move(batch), jobs, run, write_ahead, hold);
}

}  // namespace taper
