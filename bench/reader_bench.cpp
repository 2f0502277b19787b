// Loading, window refills and search on a large text, through the reader's own loading and search
// code. The text is LEXI_BENCH_TEXT when that names a file (with LEXI_BENCH_LINES its line count;
// bench/reader_load.sh makes a 1 GB one), otherwise a 64 MB text made here.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/virtual_platform.hpp"
#include "reader/document_text.hpp"
#include "reader/page_display.hpp"
#include "reader/reader_state.hpp"
#include "reader/text_search.hpp"

namespace {

using lexi::reader::Document;

struct BenchText {
  std::string name;
  std::int32_t lines = 0;
  std::int64_t bytes = 0;
  bool made_here = false;

  BenchText() {
    if (const char* given = std::getenv("LEXI_BENCH_TEXT")) {
      name = given;
      const char* count = std::getenv("LEXI_BENCH_LINES");
      lines = count != nullptr ? std::atoi(count) : 0;
    } else {
      name = (std::filesystem::temp_directory_path() / "lexi_reader_bench.txt").string();
      Make();
      made_here = true;
    }
    bytes = static_cast<std::int64_t>(std::filesystem::file_size(name));
  }
  ~BenchText() {
    if (made_here) std::remove(name.c_str());
  }

  // Lines of 48 characters and CR LF, the last one holding the word the searches look for.
  void Make() {
    std::ofstream out(name, std::ios::binary);
    std::string line;
    lines = 1'300'000;
    for (std::int32_t i = 1; i <= lines; ++i) {
      line = "Line " + std::to_string(i) + " of the benchmark text, plain words";
      line.resize(48, '.');
      if (i == lines) line.replace(10, 7, "lantern");
      out << line << "\r\n";
    }
  }
};

BenchText& Text() {
  static BenchText text;
  return text;
}

Document LoadedDocument() {
  Document doc;
  doc.TextFileName = Text().name;
  doc.TextFilePath = Text().name;
  doc.LineCount = Text().lines;
  lexi::reader::ReadTextFile(doc);
  return doc;
}

// User and system time of the whole process (every thread), in milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_LoadText(benchmark::State& state) {
  for (auto _ : state) {
    const double cpu_before = ProcessCpuMs();
    Document doc = LoadedDocument();
    benchmark::DoNotOptimize(doc.Index.Size());
    // The processor time of all the reading threads: what the load costs on a machine whose
    // other work stretches the wall clock.
    state.counters["cpu_ms"] = ProcessCpuMs() - cpu_before;
    // 1 when the text was found to be UTF-8, so that a figure for a UTF-8 text shows it was.
    state.counters["utf8"] = doc.Encoding == lexi::TextEncoding::kUtf8 ? 1 : 0;
  }
  state.SetBytesProcessed(state.iterations() * Text().bytes);
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefillWindowAtTheEnd(benchmark::State& state) {
  Document doc = LoadedDocument();
  std::int32_t top = doc.LineCount - 24;
  for (auto _ : state) {
    lexi::reader::RefillWindow(doc, top);
    top = top == doc.LineCount - 24 ? doc.LineCount / 2 : doc.LineCount - 24;  // alternate
    benchmark::DoNotOptimize(doc.Window.FirstLine());
  }
}
BENCHMARK(BM_RefillWindowAtTheEnd)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SearchWholeText(benchmark::State& state) {
  Document doc = LoadedDocument();
  lexi::files::InputFile file(doc.TextFileName);
  for (auto _ : state) {
    auto hit = lexi::reader::ScanTextFile(file, doc.Index, 1, doc.LineCount, "LANTERN");
    if (!hit) state.SkipWithError("the search text was not found");
    benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(state.iterations() * Text().bytes);
}
BENCHMARK(BM_SearchWholeText)->Unit(benchmark::kMillisecond)->UseRealTime();

// A key that moves the page on a terminal of 100 x 60 (a page of 59 rows): the time from the key
// to the screen grid the terminal backend paints from, with the window refilled wherever the page
// needs it, the rows drawn and the bottom line shown. Each key is followed by its counterpart
// (Home after End, PgUp after a run of PgDn) only where the page would otherwise stop moving.
class PageKeys {
 public:
  PageKeys() : reader_(machine_) {
    machine_.Screen().SetRows(60);
    reader_.doc.TextFileName = Text().name;
    reader_.doc.TextFilePath = Text().name;
    reader_.doc.LineCount = Text().lines;
    lexi::reader::ReadTextFile(reader_.doc);
    reader_.page.view.TopOffset = reader_.doc.LineCount / 2;
    Carry(lexi::PageEntry::kShowPage);
  }

  void Press(lexi::PageMove move) { Carry(reader_.page.Move(move)); }
  std::int32_t TopOffset() const { return reader_.page.view.TopOffset; }
  std::int32_t LastTop() const { return reader_.doc.LineCount - 59; }

 private:
  // Runs the page's entries until it waits for the next command.
  void Carry(lexi::PageEntry entry) {
    while (entry != lexi::PageEntry::kWaitForCommand) entry = reader_.page.Run(entry).next;
  }

  lexi::VirtualPlatform machine_;
  lexi::reader::ReaderState reader_;
};

void BM_PageDownAt100x60(benchmark::State& state) {
  PageKeys page;
  for (auto _ : state) {
    if (page.TopOffset() >= page.LastTop()) page.Press(lexi::PageMove::kFirstPage);
    page.Press(lexi::PageMove::kPageDown);
  }
}
BENCHMARK(BM_PageDownAt100x60)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EndAt100x60(benchmark::State& state) {
  PageKeys page;
  bool at_end = false;
  for (auto _ : state) {
    // End and Home in turn: each lands far from the window and refills it.
    page.Press(at_end ? lexi::PageMove::kFirstPage : lexi::PageMove::kLastPage);
    at_end = !at_end;
  }
}
BENCHMARK(BM_EndAt100x60)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WheelAt100x60(benchmark::State& state) {
  PageKeys page;
  for (auto _ : state) {
    if (page.TopOffset() >= page.LastTop()) page.Press(lexi::PageMove::kFirstPage);
    page.Press(lexi::PageMove::kWheelDown);
  }
}
BENCHMARK(BM_WheelAt100x60)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
