// The chunks come with their line ends found on the reading threads; what is left here is cheap:
// the starts of a chunk's lines go into the index in one run, and the marker is looked for only in
// lines of its length.
#include "common/text_indexing.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace lexi {

namespace {

// The first line of the chunk equal to the marker, counted from 0; -1 when none. The first line
// starts at line_start, which may lie before the chunk: a line of the marker's length that
// ends here starts in the bytes kept in front of the chunk.
std::int64_t FindMarker(const ChunkReader::Chunk& chunk, std::int64_t line_start,
                        std::string_view marker) {
  const auto length = static_cast<std::int64_t>(marker.size());
  std::int64_t from = line_start - chunk.start;  // where the line starts, from the chunk's start
  for (std::size_t i = 0; i < chunk.ends.size(); ++i) {
    const std::int64_t line_feed = chunk.ends[i];
    if (line_feed - 1 - from == length &&
        std::memcmp(chunk.Bytes() + from, marker.data(), marker.size()) == 0) {
      return static_cast<std::int64_t>(i);
    }
    from = line_feed + 1;
  }
  return -1;
}

}  // namespace

TextSurvey IndexText(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                     std::int64_t index_limit, LineIndex& index, const ReadingPlan& plan,
                     const AfterChunk& after_chunk) {
  if (marker.size() > kLongestMarker) throw std::length_error("IndexText: marker too long");
  static_assert(kLongestMarker + 2 <= ChunkReader::kLookBehind);
  ReadingPlan surveying = plan;
  surveying.survey_encoding = true;
  ChunkReader chunks(file, stop_at_ctrl_z, surveying);
  TextSurvey survey;
  std::int64_t line_start = chunks.Origin();  // of the line after those counted
  bool first_chunk = true;
  while (const ChunkReader::Chunk* chunk = chunks.Next()) {
    if (first_chunk) {
      survey.utf8 = chunk->utf8;
      first_chunk = false;
    } else {
      survey.utf8.Combine(chunk->utf8);
    }
    const LineEnds& ends = chunk->ends;
    if (ends.empty()) {
      if (after_chunk && !after_chunk(survey)) break;
      continue;
    }
    if (survey.marker_line == 0) {
      const std::int64_t found = FindMarker(*chunk, line_start, marker);
      if (found >= 0) survey.marker_line = survey.lines + found + 1;
    }
    // The line that started at line_start has ended here; so has every line that starts after
    // a line end here but the last.
    if (index.Size() < index_limit) index.Add(line_start);
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(
        index_limit - index.Size(), 0, static_cast<std::int64_t>(ends.size()) - 1));
    const std::int64_t after = chunk->start + 1;  // a line starts one byte after its line feed
    if (count > 0) {
      const std::int64_t first = after + ends[0];
      const std::int64_t last = after + ends[count - 1];
      if ((first >> 32) == (last >> 32)) {
        index.AddLowRun(first >> 32, ends.data(), count, static_cast<std::uint32_t>(after));
      } else {
        for (std::size_t i = 0; i < count; ++i) index.Add(after + ends[i]);
      }
    }
    line_start = after + ends.back();
    survey.lines += static_cast<std::int64_t>(ends.size());
    if (after_chunk && !after_chunk(survey)) break;
  }
  return survey;
}

IndexingThread::IndexingThread(files::InputFile file, bool stop_at_ctrl_z, std::string marker,
                               std::int64_t index_limit, std::size_t reserve,
                               std::int64_t first_lines, const ReadingPlan& plan)
    : file_(std::move(file)),
      first_lines_(first_lines),
      thread_([this, stop_at_ctrl_z, marker = std::move(marker), index_limit, reserve, plan] {
        Run(stop_at_ctrl_z, marker, index_limit, reserve, plan);
      }) {}

IndexingThread::~IndexingThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  if (thread_.joinable()) thread_.join();
}

void IndexingThread::Run(bool stop_at_ctrl_z, std::string marker, std::int64_t index_limit,
                         std::size_t reserve, ReadingPlan plan) {
  // Runs alone on the file and the result until the thread is joined; only the first lines'
  // survey and the stop are shared, under the mutex.
  auto after_chunk = [this](const TextSurvey& so_far) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!first_survey_ && so_far.lines >= first_lines_) {
      first_survey_ = so_far;
      first_lines_read_.notify_all();
    }
    return !stop_;
  };
  try {
    result_.index.Reserve(reserve);
    result_.survey =
        IndexText(file_, stop_at_ctrl_z, marker, index_limit, result_.index, plan, after_chunk);
  } catch (...) {
    error_ = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!first_survey_) {
    first_survey_ = result_.survey;
    first_lines_read_.notify_all();
  }
}

TextSurvey IndexingThread::FirstLinesSurvey() {
  std::unique_lock<std::mutex> lock(mutex_);
  first_lines_read_.wait(lock, [this] { return first_survey_.has_value(); });
  return *first_survey_;
}

IndexingThread::Result IndexingThread::Finish() {
  thread_.join();
  if (error_) std::rethrow_exception(error_);
  result_.file = std::move(file_);
  return std::move(result_);
}

TextEncoding DetectFileEncoding(const files::InputFile& file, const ReadingPlan& plan) {
  return SurveyFile(file, plan).Encoding();
}

TextEncoding EncodedFileEncoding(const std::string& encoded, const std::string& text) {
  try {
    if (!files::Exists(text) ||
        DetectFileEncoding(files::InputFile(encoded)) != TextEncoding::kUtf8)
      return TextEncoding::kCp437;
    return DetectFileEncoding(files::InputFile(text));
  } catch (const files::FileError&) {
    return TextEncoding::kCp437;
  }
}

Utf8Survey SurveyFile(const files::InputFile& file, const ReadingPlan& plan) {
  ReadingPlan surveying = plan;
  surveying.survey_encoding = true;
  ChunkReader chunks(file, false, surveying);
  Utf8Survey survey;
  bool first_chunk = true;
  while (const ChunkReader::Chunk* chunk = chunks.Next()) {
    if (first_chunk) {
      survey = chunk->utf8;
      first_chunk = false;
    } else {
      survey.Combine(chunk->utf8);
    }
    if (survey.Settled()) break;
  }
  return survey;
}

}  // namespace lexi
