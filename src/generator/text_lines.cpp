#include "generator/text_lines.hpp"

#include <cstring>

namespace lexi::gen {

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
}

void TextLines::Refill() {
  buffer_.erase(0, next_);
  next_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kChunk);
  const std::size_t got = file_.Read(buffer_.data() + kept, kChunk);
  buffer_.resize(kept + got);
  if (got == 0) at_end_ = true;
}

bool TextLines::Next(std::string_view& line, LineEnding& ending) {
  for (;;) {
    const char* start = buffer_.data() + next_;
    const std::size_t left = buffer_.size() - next_;
    const char* end = start + scanned_;
    const char* const stop = start + left;
    // The first CR or LF: the first line feed, unless a CR comes before it.
    const auto* line_feed = static_cast<const char*>(std::memchr(end, '\n', stop - end));
    const char* const cr_until = line_feed == nullptr ? stop : line_feed;
    const auto* cr = static_cast<const char*>(std::memchr(end, '\r', cr_until - end));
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
      next_ = buffer_.size();
      return true;
    }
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
    return true;
  }
}

}  // namespace lexi::gen
