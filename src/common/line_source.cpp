// Lines are cut straight out of a read buffer, so going through a large text line by line costs
// little more than reading it; in a long text two helper threads read two chunks of every three
// and find their line ends. The buffer is filled in chunks of whole 4096-byte blocks; the Ctrl+Z
// rule only looks at the first byte of each block, which keeps the block semantics exact whatever
// the chunk size.
#include "common/line_source.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace lexi {

namespace {
// A window refill reads a few hundred lines, a load reads everything: start small, grow to large
// reads.
constexpr std::size_t kFirstChunkBlocks = 16;      // 64 KB
constexpr std::size_t kReadAheadRoom = 64 * 1024;  // for the unfinished line before a chunk
constexpr std::size_t kHelpers = 2;                // chunks read ahead after each chunk read here
constexpr std::size_t kLargestChunkBlocks = 512;   // 2 MB

std::size_t ReadFully(files::InputFile& file, char* into, std::size_t wanted) {
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t n = file.Read(into + got, wanted - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace

// Reads a chunk and finds its line ends on a thread of its own, one request at a time, through a
// file handle of its own.
class ReadAhead {
 public:
  explicit ReadAhead(std::string name) : name_(std::move(name)), worker_([this] { Run(); }) {}
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Whether a request was made and not yet waited for, and where it reads (asked by the
  // requesting thread only).
  bool Busy() const { return requested_; }
  std::int64_t Position() const { return requested_position_; }
  // Reads `wanted` bytes from `position` (never the first byte of the reading) into `into` and
  // notes in `ends` the offsets of the line feeds that end a line.
  void Start(std::int64_t position, char* into, std::size_t wanted, LineEnds* ends) {
    requested_ = true;
    requested_position_ = position;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      position_ = position;
      into_ = into;
      wanted_ = wanted;
      ends_ = ends;
      state_ = State::kRequested;
    }
    changed_.notify_all();
  }
  // The bytes the request got; a read failure is thrown here.
  std::size_t Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return state_ == State::kDone; });
    state_ = State::kIdle;
    requested_ = false;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return got_;
  }

 private:
  enum class State { kIdle, kRequested, kDone };

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || state_ == State::kRequested; });
      if (quit_) return;
      lock.unlock();
      std::size_t got = 0;
      std::exception_ptr error;
      try {
        if (!file_.IsOpen()) file_.Open(name_);
        file_.Seek(position_ - 1);  // the byte before decides whether a leading LF ends a line
        char before = 0;
        ReadFully(file_, &before, 1);
        got = ReadFully(file_, into_, wanted_);
        ends_->Find(into_, got, before, 0);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      got_ = got;
      error_ = error;
      state_ = State::kDone;
      changed_.notify_all();
    }
  }

  std::string name_;
  files::InputFile file_;  // used by the worker only
  bool requested_ = false;
  std::int64_t requested_position_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kIdle;
  bool quit_ = false;
  std::int64_t position_ = 0;
  char* into_ = nullptr;
  std::size_t wanted_ = 0;
  LineEnds* ends_ = nullptr;
  std::size_t got_ = 0;
  std::exception_ptr error_;
  std::thread worker_;  // last: it starts once everything above is ready
};

BlockLineReader::BlockLineReader(files::InputFile& file, bool stop_at_ctrl_z)
    : file_(file),
      stop_at_ctrl_z_(stop_at_ctrl_z),
      origin_(file.Position()),
      file_size_(file.Size()),
      buffer_start_(file.Position()),
      chunk_blocks_(kFirstChunkBlocks) {}

BlockLineReader::~BlockLineReader() = default;

bool BlockLineReader::Refill() {
  if (ended_) return false;
  const std::int64_t read_position = buffer_start_ + static_cast<std::int64_t>(filled_);
  if (read_position >= file_size_) {
    ended_ = true;
    return false;
  }
  std::size_t wanted = 0;
  std::size_t got = TakeChunk(read_position, wanted);
  if (got < wanted) ended_ = true;  // the file ended early: this was the last block
  if (stop_at_ctrl_z_) EndAtCtrlZ(read_position, got);
  filled_ += got;
  if (read_position + static_cast<std::int64_t>(got) >= file_size_) ended_ = true;
  chunk_blocks_ = std::min(chunk_blocks_ * 2, kLargestChunkBlocks);
  // Once the reads are large, the chunks are dealt out in turn to this thread and the helpers,
  // each reading and cutting its own; a helper whose chunk is taken goes on with its next one.
  if (!ended_ && !ends_known_ && chunk_blocks_ == kLargestChunkBlocks && helpers_.empty()) {
    StartReadAhead(read_position + static_cast<std::int64_t>(got));
  }
  return got > 0 || !ended_;
}

// Puts the next chunk after the unfinished line at the end of buffer_ (filled_ not yet counting
// it) and returns its size; `wanted` is what was asked for.
std::size_t BlockLineReader::TakeChunk(std::int64_t read_position, std::size_t& wanted) {
  const std::size_t carry = filled_ - next_;
  for (Helper& helper : helpers_) {
    if (helper.thread && helper.thread->Busy() && helper.thread->Position() == read_position) {
      wanted = helper.wanted;
      return TakeHelperChunk(helper, read_position, carry);
    }
  }
  // Keep the unfinished line, drop what was cut already, and read the chunk behind it.
  ends_known_ = false;
  std::memmove(buffer_.data(), buffer_.data() + next_, carry);
  buffer_start_ += static_cast<std::int64_t>(next_);
  scan_ -= next_;
  filled_ = carry;
  next_ = 0;
  wanted = static_cast<std::size_t>(std::min<std::int64_t>(
      file_size_ - read_position, static_cast<std::int64_t>(chunk_blocks_ * kBlockSize)));
  if (buffer_.size() < filled_ + wanted) buffer_.resize(filled_ + wanted);
  if (file_.Position() != read_position) file_.Seek(read_position);  // past a chunk read ahead
  return ReadFully(file_, buffer_.data() + filled_, wanted);
}

// Takes the chunk a helper read, with its line ends, behind the unfinished line.
std::size_t BlockLineReader::TakeHelperChunk(Helper& helper, std::int64_t read_position,
                                             std::size_t carry) {
  const std::size_t got = helper.thread->Wait();
  ends_.swap(helper.ends);
  end_next_ = 0;
  ends_known_ = true;
  ends_scanned_ = got;
  if (carry <= kReadAheadRoom) {
    // The unfinished line goes in front of the chunk, and the buffers change places.
    std::memcpy(helper.buffer.data() + kReadAheadRoom - carry, buffer_.data() + next_, carry);
    buffer_.swap(helper.buffer);
    next_ = kReadAheadRoom - carry;
    filled_ = kReadAheadRoom;
    scan_ = kReadAheadRoom;
    buffer_start_ = read_position - static_cast<std::int64_t>(kReadAheadRoom);
    chunk_offset_ = kReadAheadRoom;
  } else {
    // A line longer than the room: the chunk is copied after it.
    std::memmove(buffer_.data(), buffer_.data() + next_, carry);
    if (buffer_.size() < carry + got) buffer_.resize(carry + got);
    std::memcpy(buffer_.data() + carry, helper.buffer.data() + kReadAheadRoom, got);
    next_ = 0;
    filled_ = carry;
    scan_ = carry;
    buffer_start_ = read_position - static_cast<std::int64_t>(carry);
    chunk_offset_ = carry;
  }
  // The helper's next chunk comes after those of the others.
  const auto chunk = static_cast<std::int64_t>(chunk_blocks_ * kBlockSize);
  if (got == helper.wanted)
    StartHelper(helper, read_position + chunk * static_cast<std::int64_t>(kHelpers + 1));
  return got;
}

// Cuts the chunk just taken (at buffer_[filled_], from read_position on) before the first block
// that starts with Ctrl+Z. Blocks start at whole 4096-byte steps from the origin.
void BlockLineReader::EndAtCtrlZ(std::int64_t read_position, std::size_t& got) {
  const auto first = static_cast<std::size_t>((read_position - origin_) % kBlockSize);
  const std::size_t skip = first == 0 ? 0 : kBlockSize - first;
  for (std::size_t at = skip; at < got; at += kBlockSize) {
    if (buffer_[filled_ + at] == 26) {
      got = at;
      ended_ = true;
      while (ends_known_ && !ends_.empty() && ends_.back() >= at) ends_.pop_back();
      ends_scanned_ = std::min(ends_scanned_, at);
      return;
    }
  }
}

void BlockLineReader::StartReadAhead(std::int64_t position) {
  helpers_.resize(kHelpers);
  const auto chunk = static_cast<std::int64_t>(chunk_blocks_ * kBlockSize);
  for (Helper& helper : helpers_) {
    StartHelper(helper, position);
    position += chunk;
  }
}

// Sets the helper reading the chunk at `position`, when the file goes on that far.
void BlockLineReader::StartHelper(Helper& helper, std::int64_t position) {
  if (position >= file_size_) return;
  helper.wanted = static_cast<std::size_t>(std::min<std::int64_t>(
      file_size_ - position, static_cast<std::int64_t>(chunk_blocks_ * kBlockSize)));
  if (helper.buffer.size() < kReadAheadRoom + helper.wanted) {
    helper.buffer.resize(kReadAheadRoom + helper.wanted);
  }
  if (!helper.thread) helper.thread = std::make_unique<ReadAhead>(file_.Name());
  helper.thread->Start(position, helper.buffer.data() + kReadAheadRoom, helper.wanted,
                       &helper.ends);
}

LineWindow::LineWindow(std::int32_t capacity, bool fixed_width)
    : capacity_(capacity),
      fixed_width_(fixed_width),
      slots_(static_cast<std::size_t>(capacity),
             fixed_width ? std::string(kLineWidth, ' ') : std::string()) {}

std::string_view LineWindow::Line(std::int32_t line) const {
  return slots_[static_cast<std::size_t>(line - first_)];
}

void LineWindow::Store(std::int32_t slot, std::string_view text) {
  std::string& target = slots_[static_cast<std::size_t>(slot - 1)];
  if (!fixed_width_) {
    target.assign(text);
    return;
  }
  target.assign(text.substr(0, kLineWidth));
  target.resize(kLineWidth, ' ');
}

void LineWindow::EmptySlots() {
  for (auto& slot : slots_) {
    if (fixed_width_) {
      slot.assign(kLineWidth, ' ');
    } else {
      slot.clear();
    }
  }
}

void LineWindow::CentreOn(std::int32_t top_offset, std::int32_t line_count) {
  std::int64_t first = std::max<std::int64_t>(1, std::int64_t{top_offset} - capacity_ / 2 + 1);
  std::int64_t last = first + capacity_ - 1;
  if (last > line_count) {
    last = line_count;
    first = std::max<std::int64_t>(1, std::int64_t{line_count} - capacity_ + 1);
  }
  SetRange(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
}

void LineWindow::Fill(files::InputFile& file, const LineIndex& index, bool stop_at_ctrl_z) {
  if (last_ < first_ || index.Size() == 0) return;
  std::int32_t to_skip = 0;
  if (first_ <= index.Size()) {
    file.Seek(index.Start(first_));
  } else {
    // Past the indexed lines the window is reached by reading on from the last indexed one.
    file.Seek(index.Start(index.Size()));
    to_skip = first_ - index.Size();
  }
  BlockLineReader reader(file, stop_at_ctrl_z);
  std::string_view line;
  while (to_skip > 0 && reader.Next(line)) --to_skip;
  if (to_skip > 0) return;
  const std::int32_t slots = std::min(last_ - first_ + 1, capacity_);
  for (std::int32_t slot = 1; slot <= slots && reader.Next(line); ++slot) Store(slot, line);
}

}  // namespace lexi
