// The text is cut into chunks of whole blocks that the threads take in turn, each reading its
// chunk with a few bytes before it (enough to see whether a line feed at its start ends a line,
// and whether a marker line begins before it) and finding its line ends while the bytes are in
// its cache. The calling thread also takes chunks, and between them adds the finished chunks to the
// index in order; the ring of chunk slots keeps the memory to a few chunks whatever the text.
#include "common/text_indexing.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "common/line_ends.hpp"
#include "platform/cores.hpp"

namespace lexi {

namespace {

constexpr std::size_t kLookBehind = kLongestMarker + 16;
constexpr std::size_t kMostThreads = 4;
constexpr std::size_t kSlotsPerThread = 4;
// Below this many chunks a text is read on the calling thread alone: starting threads would cost
// more than they save.
constexpr std::int64_t kSharedFromChunks = 16;

struct Chunk {
  std::unique_ptr<char[]> room;  // kLookBehind bytes, then the chunk
  std::int64_t start = 0;        // file position of the chunk's first byte
  LineEnds next_starts;  // where the line after each line that ends here starts (low 32 bits)
  std::int64_t marker_end = -1;  // which of those lines is the first marker line, -1 for none
  bool ends_text = false;        // a Ctrl+Z block or the file's end cut the chunk short
  std::exception_ptr error;
  bool ready = false;
};

class Indexer {
 public:
  Indexer(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
          std::int64_t index_limit, LineIndex& index, const IndexingPlan& plan)
      : plan_(plan),
        chunk_size_(std::max<std::size_t>(plan.chunk_blocks, 1) * kBlockSize),
        file_(file),
        stop_at_ctrl_z_(stop_at_ctrl_z),
        marker_(marker),
        index_limit_(index_limit),
        index_(index),
        origin_(file.Position()),
        size_(file.Size()),
        pending_start_(origin_) {
    const auto chunk = static_cast<std::int64_t>(chunk_size_);
    chunks_ = size_ > origin_ ? (size_ - origin_ + chunk - 1) / chunk : 0;
  }

  ~Indexer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  TextSurvey Run() {
    std::size_t threads = plan_.threads;
    if (threads == 0) {
      threads = chunks_ < kSharedFromChunks ? 1 : std::min(platform::UsableCores(), kMostThreads);
    }
    slots_.resize(threads * kSlotsPerThread);
    for (Chunk& slot : slots_) {
      slot.room = std::make_unique_for_overwrite<char[]>(kLookBehind + chunk_size_);
    }
    for (std::size_t i = 1; i < threads; ++i) {
      try {
        helpers_.emplace_back([this] { Help(); });
      } catch (const std::system_error&) {
        break;  // the threads there are share the work
      }
    }

    std::unique_lock<std::mutex> lock(mutex_);
    while (merged_ < chunks_ && !stop_) {
      Chunk& next = Slot(merged_);
      if (next.ready) {
        lock.unlock();
        const bool more = Merge(next);  // nobody else touches a ready slot
        lock.lock();
        next.ready = false;
        ++merged_;
        if (!more) stop_ = true;
        changed_.notify_all();
      } else if (CanTake()) {
        const std::int64_t k = taken_++;
        lock.unlock();
        Read(Slot(k), k);
        lock.lock();
        Slot(k).ready = true;
      } else {
        changed_.wait(lock);
      }
    }
    return survey_;
  }

 private:
  Chunk& Slot(std::int64_t k) { return slots_[static_cast<std::size_t>(k) % slots_.size()]; }
  // Whether a chunk is left whose slot is free (the chunk a ring's length before it is merged).
  bool CanTake() const {
    return taken_ < chunks_ && taken_ < merged_ + static_cast<std::int64_t>(slots_.size());
  }

  void Help() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || taken_ >= chunks_ || CanTake(); });
      if (stop_ || taken_ >= chunks_) return;
      const std::int64_t k = taken_++;
      lock.unlock();
      Read(Slot(k), k);
      lock.lock();
      Slot(k).ready = true;
      changed_.notify_all();
    }
  }

  // Reads chunk k into its slot and finds its line ends. Runs on any thread; touches nothing but
  // the slot.
  void Read(Chunk& chunk, std::int64_t k) {
    chunk.start = origin_ + k * static_cast<std::int64_t>(chunk_size_);
    chunk.next_starts.clear();
    chunk.marker_end = -1;
    chunk.ends_text = false;
    chunk.error = nullptr;
    try {
      const auto wanted = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(chunk_size_), size_ - chunk.start));
      const auto behind = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(kLookBehind), chunk.start - origin_));
      char* const bytes = chunk.room.get() + kLookBehind;
      const std::size_t got = file_.ReadAt(chunk.start - static_cast<std::int64_t>(behind),
                                           bytes - behind, behind + wanted);
      std::size_t size = got > behind ? got - behind : 0;
      if (size < wanted) chunk.ends_text = true;  // the file was cut short while being read
      if (stop_at_ctrl_z_) {
        // Chunks are whole blocks from the origin, so every block starts at a multiple here.
        for (std::size_t block = 0; block < size; block += kBlockSize) {
          if (bytes[block] == 26) {
            size = block;
            chunk.ends_text = true;
            break;
          }
        }
      }
      // A line feed at the origin ends no line, whatever comes before it in the file.
      const char before = behind > 0 && got >= behind ? bytes[-1] : '\0';
      chunk.next_starts.Find(bytes, size, before, static_cast<std::uint32_t>(chunk.start + 1));
      FindMarker(chunk, bytes);
    } catch (...) {
      chunk.error = std::current_exception();
    }
  }

  // Notes the first line of the chunk that equals the marker: a line ending at a line feed here,
  // marker-long, starting at the origin or just after an earlier line end.
  void FindMarker(Chunk& chunk, const char* bytes) const {
    const auto length = static_cast<std::int64_t>(marker_.size());
    const auto first_start = static_cast<std::uint32_t>(chunk.start + 1);
    for (std::size_t i = 0; i < chunk.next_starts.size(); ++i) {
      const std::int64_t line_feed = chunk.next_starts[i] - first_start;  // offset in bytes
      const std::int64_t start = line_feed - 1 - length;                  // of the line, if marker
      const std::int64_t start_position = chunk.start + start;
      if (start_position < origin_) continue;
      if (length > 0 && bytes[start] != marker_[0]) continue;
      if (start_position > origin_ &&
          (start_position - 1 == origin_ || bytes[start - 1] != '\n' || bytes[start - 2] != '\r')) {
        continue;
      }
      if (std::memcmp(bytes + start, marker_.data(), marker_.size()) != 0) continue;
      chunk.marker_end = static_cast<std::int64_t>(i);
      return;
    }
  }

  // Adds a read chunk's lines; false when the text ends with it.
  bool Merge(const Chunk& chunk) {
    if (chunk.error) std::rethrow_exception(chunk.error);
    const LineEnds& starts = chunk.next_starts;
    if (survey_.marker_line == 0 && chunk.marker_end >= 0) {
      survey_.marker_line = survey_.lines + chunk.marker_end + 1;
    }
    if (!starts.empty()) {
      // The line that started at pending_start_ has ended here; so has every line whose start
      // is noted here but the last.
      AddStart(pending_start_);
      const std::int64_t base = chunk.start + 1;
      auto full = [&](std::uint32_t low) {
        return base + static_cast<std::uint32_t>(low - static_cast<std::uint32_t>(base));
      };
      std::size_t count = starts.size() - 1;
      const std::int64_t room = index_limit_ - index_.Size();
      count = static_cast<std::size_t>(
          std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(count)));
      if (count > 0) {
        const std::int64_t first = full(starts[0]);
        if ((first >> 32) == (full(starts[count - 1]) >> 32)) {
          index_.AddLowRun(first >> 32, starts.data(), count);
        } else {
          for (std::size_t i = 0; i < count; ++i) index_.Add(full(starts[i]));
        }
      }
      pending_start_ = full(starts.back());
      survey_.lines += static_cast<std::int64_t>(starts.size());
    }
    return !chunk.ends_text;
  }

  void AddStart(std::int64_t start) {
    if (index_.Size() < index_limit_) index_.Add(start);
  }

  const IndexingPlan plan_;
  const std::size_t chunk_size_;
  const files::InputFile& file_;
  const bool stop_at_ctrl_z_;
  const std::string_view marker_;
  const std::int64_t index_limit_;
  LineIndex& index_;
  const std::int64_t origin_;
  const std::int64_t size_;
  std::int64_t chunks_ = 0;
  std::vector<Chunk> slots_;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t taken_ = 0;   // chunks handed out
  std::int64_t merged_ = 0;  // chunks added to the index
  bool stop_ = false;
  // Merging, on the calling thread only.
  std::int64_t pending_start_;  // where the line after the last one added starts
  TextSurvey survey_;
};

}  // namespace

TextSurvey IndexText(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                     std::int64_t index_limit, LineIndex& index, const IndexingPlan& plan) {
  if (marker.size() > kLongestMarker) throw std::length_error("IndexText: marker too long");
  return Indexer(file, stop_at_ctrl_z, marker, index_limit, index, plan).Run();
}

}  // namespace lexi
