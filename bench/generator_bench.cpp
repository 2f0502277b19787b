// The generator on large files, driven through the virtual backend as an author would drive it:
// examining and reformatting a 100 MB text, loading a text of 1,000,000 lines with 2000 links,
// saving its encoded text file and converting that file back, and refusing an encoded line of 40 MB
// with 2000 links. Each is set beside `cp` and beside a
// durable copy (`dd conv=fsync`) of a file of the same size, and the examination of a clean text
// beside `wc -l` of it, so the ratios can be read off. The files live in a temporary directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "generator/cli.hpp"
#include "generator/cli_check.hpp"
#include "generator/generator.hpp"
#include "platform/virtual_platform.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kBigLines = 1'000'000;  // lines of 100 characters: about 100 MB
constexpr int kDocLines = 1'000'000;  // lines of 60 characters: about 60 MB
constexpr int kDocLinks = 2000;
constexpr std::size_t kHostileBytes = 40'000'000;  // one encoded line

// Runs lxgen with the script until it waits for a key the script does not hold.
void RunGen(const std::string& keys, const std::string& argument = "") {
  lexi::VirtualPlatform platform;
  platform.Type(keys);
  try {
    lexi::RunGenerator(platform, argument);
  } catch (const lexi::ScriptExhausted&) {
  } catch (const lexi::ProgramEnd&) {
  }
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

void Copy(const fs::path& from, const fs::path& to) {
  Run("cp '" + from.string() + "' '" + to.string() + "'");
}

// A text the author works on has been on the disk for a while: the copy made for a run is flushed
// before the timing starts, so that it does not count the write-back of the copy itself.
void CopyAndFlush(const fs::path& from, const fs::path& to) {
  Copy(from, to);
  Run("sync '" + to.string() + "'");
}

void DurableCopy(const fs::path& from, const fs::path& to) {
  Run("dd if='" + from.string() + "' of='" + to.string() + "' bs=1M conv=fsync status=none");
}

struct Workspace {
  fs::path dir;
  fs::path previous;

  Workspace() : previous(fs::current_path()) {
    dir = fs::temp_directory_path() / "lexi_generator_bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    MakeBigText();
    MakeDocument();
    MakeHostileLine();
  }
  ~Workspace() {
    fs::current_path(previous);
    fs::remove_all(dir);
  }

  // Every line is too long (100 characters of words), so the whole file is rewritten.
  static void MakeBigText() {
    std::ofstream out("pristine.big", std::ios::binary);
    std::string line;
    for (int i = 1; i <= kBigLines; ++i) {
      line = "Line " + std::to_string(i) + " of the benchmark text, made of plain words";
      while (line.size() < 100) line += " and more words";
      line.resize(100);
      out << line << "\r\n";
    }
  }

  // doc.txt with DOC.LXF: 2000 links spread over the text, each leading 500 lines on.
  static void MakeDocument() {
    std::ofstream text("doc.txt", std::ios::binary);
    std::string line;
    for (int i = 1; i <= kDocLines; ++i) {
      line = "Line " + std::to_string(i) + " of the document, with a link word";
      line.resize(60, '.');
      text << line << "\r\n";
    }
    std::ofstream control("DOC.LXF", std::ios::binary);
    control << "doc.txt\r\n" << kDocLines << "\r\n" << kDocLinks << "\r\n";
    for (int k = 0; k < kDocLinks; ++k) {
      const int line_number = 1 + k * (kDocLines / kDocLinks);
      control << line_number << "\r\n1\r\n4\r\n" << line_number + 498 << "\r\n";
    }
  }
  // HOSTILE.ETF: one line of 40 MB holding 2000 link words, then a line with their destination
  // marks. Far too long to be a line of a text: the conversion must refuse it, and fast.
  static void MakeHostileLine() {
    std::ofstream encoded("HOSTILE.ETF", std::ios::binary);
    const std::string filler(kHostileBytes / kDocLinks, 'x');
    std::string destinations;
    for (int n = 1; n <= kDocLinks; ++n) {
      const char code[2] = {static_cast<char>(n % 100 + 131), static_cast<char>(n / 100 + 131)};
      encoded << filler << '\x01' << code[0] << code[1] << "word" << '\x7f';
      destinations += '\x02';
      destinations.append(code, 2);
    }
    encoded << "\r\n" << destinations << "\r\n";
    std::ofstream("hostile.txt", std::ios::binary) << "a\r\nb\r\n";
    std::ofstream("HOSTILE.LXF", std::ios::binary) << "hostile.txt\r\n2\r\n0\r\n";
  }
};

Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

void BM_CpBigText(benchmark::State& state) {
  Files();
  for (auto _ : state) Copy("pristine.big", "copy.big");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size("pristine.big")));
}
BENCHMARK(BM_CpBigText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DdBigText(benchmark::State& state) {
  Files();
  for (auto _ : state) DurableCopy("pristine.big", "copy.big");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size("pristine.big")));
}
BENCHMARK(BM_DdBigText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Choice 1 on the 100 MB text: the attention screen, the defaults, the rewrite with its backup,
// the second examination and the loading of the rewritten text.
void BM_ExamineAndReformatBigText(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    state.PauseTiming();
    CopyAndFlush("pristine.big", "big.txt");
    fs::remove("BIG.BAK");
    state.ResumeTiming();
    RunGen("yy1big.txt\ry\r\r\r");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size("pristine.big")));
}
BENCHMARK(BM_ExamineAndReformatBigText)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The 100 MB text rewritten once, so that it keeps the rules.
void MakeBigTextClean() {
  if (fs::exists("BIG.BAK")) return;
  Copy("pristine.big", "big.txt");
  RunGen("yy1big.txt\ry\r\r\r");
}

// Choice 1 on a 100 MB text that keeps the rules: one examination and the loading.
void BM_ExamineCleanBigText(benchmark::State& state) {
  Files();
  MakeBigTextClean();
  for (auto _ : state) RunGen("yy1big.txt\r");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size("big.txt")));
}
BENCHMARK(BM_ExamineCleanBigText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WcCleanBigText(benchmark::State& state) {
  Files();
  MakeBigTextClean();
  for (auto _ : state) Run("wc -l big.txt >/dev/null");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size("big.txt")));
}
BENCHMARK(BM_WcCleanBigText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CpDocument(benchmark::State& state) {
  Files();
  for (auto _ : state) Copy("doc.txt", "copy.txt");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size("doc.txt")));
}
BENCHMARK(BM_CpDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DdDocument(benchmark::State& state) {
  Files();
  for (auto _ : state) DurableCopy("doc.txt", "copy.txt");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size("doc.txt")));
}
BENCHMARK(BM_DdDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Opening the document from its control file: the line index and the first window.
void BM_LoadDocument(benchmark::State& state) {
  Files();
  for (auto _ : state) RunGen("yy", "doc");
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Opening the document, then D and Y: the control file and the encoded text file.
void BM_LoadAndSaveEncoded(benchmark::State& state) {
  Files();
  for (auto _ : state) RunGen("yydy", "doc");
}
BENCHMARK(BM_LoadAndSaveEncoded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Choice 3 on the encoded text file saved above: the conversion, the control file, the loading.
void BM_ConvertAndLoad(benchmark::State& state) {
  Files();
  if (!fs::exists("DOC.ETF")) RunGen("yydy", "doc");
  for (auto _ : state) RunGen("yy3");
}
BENCHMARK(BM_ConvertAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Keys in the editor on the loaded document: End, Home and PgDn refill the window around the page
// from the index and read no more than the window.
void BM_EditorPageKeys(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    lexi::VirtualPlatform platform;
    platform.Type("yy");
    for (int i = 0; i < 100; ++i) {
      platform.PressExtended(lexi::scan::kEnd).PressExtended(lexi::scan::kHome);
    }
    try {
      lexi::RunGenerator(platform, "doc");
    } catch (const lexi::ScriptExhausted&) {
    }
  }
}
BENCHMARK(BM_EditorPageKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// lxgen --check on the document: the control file, one pass over the text, the link checks.
void BM_CheckDocument(benchmark::State& state) {
  Files();
  for (auto _ : state) benchmark::DoNotOptimize(lexi::gen::CheckDocument("doc"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size("doc.txt")));
}
BENCHMARK(BM_CheckDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// lxgen --html on the document: one page of every line, with the links as anchors.
void BM_WebEdition(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    if (lexi::gen::HtmlCommand("doc", "doc-html") != 0) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size("doc.txt")));
}
BENCHMARK(BM_WebEdition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// lxgen --decode of an encoded file whose first line is 40 MB long with 2000 link words on it:
// refused (no text line is that long) after reading the file twice, once for the destinations and
// once to decode. Beside it, cp of the same file.
void BM_DecodeHostileLine(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    if (lexi::gen::DecodeCommand("HOSTILE.ETF", true) != 1) std::abort();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size("HOSTILE.ETF")));
}
BENCHMARK(BM_DecodeHostileLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CpHostileLine(benchmark::State& state) {
  Files();
  for (auto _ : state) Copy("HOSTILE.ETF", "hostile.copy");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size("HOSTILE.ETF")));
}
BENCHMARK(BM_CpHostileLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
