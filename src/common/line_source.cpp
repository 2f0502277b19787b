// Chunks are whole 4096-byte blocks from where the reading started, so the Ctrl+Z rule only looks
// at the first byte of each block of a chunk, whatever thread reads it. A chunk is read together
// with the bytes before it, which say whether a line feed at its start ends a line and let a
// reader look back at a short line that began in the chunk before.
#include "common/line_source.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/cores.hpp"

namespace lexi {

namespace {
constexpr std::size_t kMostThreads = 4;
constexpr std::size_t kSlotsPerThread = 4;
// A reading shorter than this many chunks is left to the calling thread: starting threads would
// cost more than they save.
constexpr std::int64_t kHelpersFromChunk = 16;
}  // namespace

ChunkReader::ChunkReader(const files::InputFile& file, bool stop_at_ctrl_z, const ReadingPlan& plan)
    : file_(file),
      stop_at_ctrl_z_(stop_at_ctrl_z),
      count_controls_(plan.count_controls),
      survey_encoding_(plan.survey_encoding),
      chunk_size_(std::max<std::size_t>(plan.chunk_blocks, 1) * kBlockSize),
      origin_(file.Position()),
      size_(file.Size()) {
  const auto chunk = static_cast<std::int64_t>(chunk_size_);
  chunks_ = size_ > origin_ ? (size_ - origin_ + chunk - 1) / chunk : 0;
  if (plan.threads == 0) {
    threads_ = std::min(platform::UsableCores(), kMostThreads);
    helpers_from_ = kHelpersFromChunk;
  } else {
    threads_ = plan.threads;
  }
  slots_.resize(std::max<std::size_t>(threads_ * kSlotsPerThread, 2));
}

ChunkReader::~ChunkReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  slots_freed_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

std::int64_t ChunkReader::FreeSlots() const {
  return handed_ + static_cast<std::int64_t>(slots_.size()) - taken_;
}

// Whether a chunk is left whose slot is free (the chunk a ring's length before it is given back).
bool ChunkReader::CanTake() const {
  return taken_ < chunks_ && FreeSlots() > 0;
}

// A helper that found the ring full sleeps until half of it is free again, so that the threads
// wake each other once for several chunks rather than once a chunk: on a busy machine every
// wake-up waits for a processor. The calling thread is woken only when the chunk it waits for is
// ready.
const ChunkReader::Chunk* ChunkReader::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (holding_) {
    Slot(handed_).ready = false;
    ++handed_;
    holding_ = false;
    if (waiting_helpers_ > 0 && FreeSlots() >= ResumeAt()) slots_freed_.notify_all();
  }
  if (ended_) return nullptr;
  if (helpers_.empty() && handed_ >= helpers_from_ && chunks_ - handed_ > 1) StartHelpers();
  for (;;) {
    if (handed_ >= chunks_) {
      ended_ = true;
      return nullptr;
    }
    Chunk& chunk = Slot(handed_);
    if (chunk.ready) {
      holding_ = true;
      if (chunk.ends_text || chunk.error) {
        ended_ = true;
        stop_ = true;
        slots_freed_.notify_all();
      }
      if (chunk.error) std::rethrow_exception(chunk.error);
      return &chunk;
    }
    if (CanTake()) {
      // This thread reads the chunk it waits for, or one ahead while the helpers read the others.
      const std::int64_t k = taken_++;
      lock.unlock();
      Read(Slot(k), k);
      lock.lock();
      Slot(k).ready = true;
    } else {
      caller_waiting_ = true;
      chunk_ready_.wait(lock);
      caller_waiting_ = false;
    }
  }
}

void ChunkReader::StartHelpers() {
  for (std::size_t i = 1; i < threads_; ++i) {
    try {
      helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      break;  // the threads there are share the work
    }
  }
}

void ChunkReader::Help() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!stop_ && taken_ < chunks_ && !CanTake()) {
      ++waiting_helpers_;
      slots_freed_.wait(lock,
                        [this] { return stop_ || taken_ >= chunks_ || FreeSlots() >= ResumeAt(); });
      --waiting_helpers_;
    }
    if (stop_ || taken_ >= chunks_) return;
    const std::int64_t k = taken_++;
    lock.unlock();
    Read(Slot(k), k);
    lock.lock();
    Slot(k).ready = true;
    if (caller_waiting_ && k == handed_) chunk_ready_.notify_one();
  }
}

// Reads chunk k into its slot and finds its line ends. Runs on any thread; touches nothing but the
// slot.
void ChunkReader::Read(Chunk& chunk, std::int64_t k) const {
  chunk.start = origin_ + k * static_cast<std::int64_t>(chunk_size_);
  chunk.size = 0;
  chunk.ends.clear();
  chunk.controls = 0;
  chunk.longest_step = 0;
  chunk.ends_text = false;
  chunk.utf8 = {};
  chunk.error = nullptr;
  try {
    if (!chunk.room) chunk.room = std::make_unique_for_overwrite<char[]>(kLookBehind + chunk_size_);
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
      for (std::size_t block = 0; block < size; block += kBlockSize) {
        if (bytes[block] == 26) {
          size = block;
          chunk.ends_text = true;
          break;
        }
      }
    }
    if (chunk.start + static_cast<std::int64_t>(size) >= size_) chunk.ends_text = true;
    chunk.size = size;
    // A line feed at the origin ends no line, whatever comes before it in the file.
    const char before = behind > 0 && got >= behind ? bytes[-1] : '\0';
    bool beyond_ascii = false;
    if (count_controls_) {
      chunk.ends.FindCountingControls(bytes, size, before, 0, chunk.controls, &beyond_ascii);
      std::uint32_t longest = 0;
      for (std::size_t i = 1; i < chunk.ends.size(); ++i) {
        longest = std::max(longest, chunk.ends[i] - chunk.ends[i - 1]);
      }
      chunk.longest_step = longest;
    } else {
      chunk.ends.Find(bytes, size, before, 0, &beyond_ascii);
    }
    if (survey_encoding_) {
      chunk.utf8 = SurveyChunk(bytes, size, behind > 0 && got >= behind ? behind : 0,
                               chunk.ends_text, beyond_ascii);
    }
  } catch (...) {
    chunk.error = std::current_exception();
  }
}

// What a chunk shows of UTF-8. The line-end scan has said whether it holds a byte beyond ASCII:
// a chunk of ASCII after a byte of ASCII holds no character and cuts none, so it needs no check.
// Once a chunk holds more bytes that break the rules than a UTF-8 text may, the text is code page
// 437 whatever the others hold, but for a byte-order mark at its start, so the later chunks look no
// further than that.
Utf8Survey ChunkReader::SurveyChunk(const char* bytes, std::size_t size, std::size_t behind,
                                    bool last, bool beyond_ascii) const {
  const bool ascii_before = behind == 0 || static_cast<unsigned char>(bytes[-1]) < 0x80;
  if (!beyond_ascii && ascii_before) return {};
  if (broken_utf8_.load(std::memory_order_relaxed)) {
    Utf8Survey broken;
    broken.stray = Utf8Survey::kStrayCap;
    broken.byte_order_mark =
        behind == 0 && std::string_view(bytes, size).starts_with(kUtf8ByteOrderMark);
    return broken;
  }
  // Checked while the bytes are in this core's cache.
  const Utf8Survey survey = SurveyUtf8(bytes, size, behind, last);
  if (survey.stray >= Utf8Survey::kStrayCap) broken_utf8_.store(true, std::memory_order_relaxed);
  return survey;
}

// Moves on to the next chunk, keeping the part of the last line the chunk left unfinished.
bool BlockLineReader::NextChunk() {
  if (chunk_ != nullptr && line_from_ < chunk_->size) {
    if (!carrying_) {
      carried_.clear();
      carried_start_ = chunk_->start + static_cast<std::int64_t>(line_from_);
      carrying_ = true;
    }
    carried_.append(chunk_->Bytes() + line_from_, chunk_->size - line_from_);
  }
  chunk_ = chunks_.Next();
  if (chunk_ != nullptr) {
    if (surveyed_any_) {
      survey_.Combine(chunk_->utf8);
    } else {
      survey_ = chunk_->utf8;
      surveyed_any_ = true;
    }
  }
  end_next_ = 0;
  line_from_ = 0;
  return chunk_ != nullptr;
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
  if (encoding_ == TextEncoding::kUtf8) {
    text = WithoutByteOrderMark(text);
    if (fixed_width_) {
      const std::string_view fitting = FirstColumns(text, kLineWidth, encoding_);
      target.assign(fitting);
      target.append(kLineWidth - static_cast<std::size_t>(TextColumns(fitting, encoding_)), ' ');
      return;
    }
  }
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

void LineWindow::Fill(files::InputFile& file, const LineIndex& index, bool stop_at_ctrl_z,
                      bool* plain) {
  if (plain != nullptr) *plain = true;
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
  for (std::int32_t slot = 1; slot <= slots && reader.Next(line); ++slot) {
    if (plain != nullptr && *plain) {
      *plain = std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
    }
    Store(slot, line);
  }
}

}  // namespace lexi
