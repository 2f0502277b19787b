#include "generator/text_lines.hpp"

#include <algorithm>
#include <cstring>

namespace lexi::gen {

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
// Lines already given are kept for a second pass while they take no more than the longest of them
// and this much besides: one huge line costs its own size in memory either way, the lines around
// it add a few megabytes, and the file is not read a second time.
constexpr std::size_t kKeptForRewind = std::size_t{4} << 20;

// memchr of [from, to); none in an empty range (whose pointers may be null).
const char* Find(const char* from, const char* to, char c) {
  if (from == to) return nullptr;
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

}  // namespace

void TextLines::Refill() {
  if (next_ > 0 && !(whole_ && next_ - longest_ <= kKeptForRewind)) {
    char* data = static_cast<char*>(buffer_.Data());
    std::memmove(data, data + next_, size_ - next_);
    size_ -= next_;
    next_ = 0;
    whole_ = false;
  }
  // The buffer grows without copying or clearing what it holds, however long a line is.
  buffer_.Reserve(size_ + kChunk, size_);
  const std::size_t got = file_.Read(static_cast<char*>(buffer_.Data()) + size_, kChunk);
  size_ += got;
  if (got == 0) at_end_ = true;
}

void TextLines::Rewind() {
  next_ = 0;
  scanned_ = 0;
  if (whole_) return;  // the buffer still starts at the first line, the file goes on after it
  file_.Seek(start_);
  size_ = 0;
  whole_ = true;
  at_end_ = false;
}

bool TextLines::Next(std::string_view& line, LineEnding& ending) {
  for (;;) {
    const char* start = static_cast<const char*>(buffer_.Data()) + next_;
    const std::size_t left = size_ - next_;
    const char* end = start + scanned_;
    const char* const stop = start + left;
    // The first CR or LF: the first line feed, unless a CR comes before it.
    const char* const line_feed = Find(end, stop, '\n');
    const char* const cr_until = line_feed == nullptr ? stop : line_feed;
    const char* const cr = Find(end, cr_until, '\r');
    end = cr != nullptr ? cr : cr_until;
    scanned_ = static_cast<std::size_t>(end - start);
    if (end == stop) end = nullptr;
    // A CR at the very end of the buffer may still be followed by its LF.
    const bool need_more = end == nullptr || (*end == '\r' && end + 1 == stop);
    if (need_more && !at_end_) {
      Refill();  // moves the buffer: look again
      continue;
    }
    scanned_ = 0;
    if (end == nullptr) {
      if (left == 0) return false;
      line = std::string_view(start, left);
      ending = LineEnding::kNone;
      next_ = size_;
    } else {
      line = std::string_view(start, static_cast<std::size_t>(end - start));
      std::size_t used = line.size() + 1;
      if (*end == '\n') {
        ending = LineEnding::kLf;
      } else if (end + 1 < start + left && end[1] == '\n') {
        ending = LineEnding::kCrLf;
        ++used;
      } else {
        ending = LineEnding::kCr;
      }
      next_ += used;
    }
    longest_ = std::max(longest_, line.size());
    return true;
  }
}

}  // namespace lexi::gen
