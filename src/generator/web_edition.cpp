#include "generator/web_edition.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "common/document.hpp"
#include "common/document_lookup.hpp"
#include "common/line_source.hpp"
#include "common/link_words.hpp"
#include "common/names.hpp"
#include "common/text_indexing.hpp"
#include "generator/cli_check.hpp"
#include "pictures/png_export.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {

// The reader's page: 80 columns of white on black, link words in bright cyan. Lines keep their
// place with CSS off, since the text is preformatted and each line ends in a line feed.
constexpr std::string_view kStyle = R"(
html { background: #000; color: #fff; }
body { margin: 0; padding: 0 1ch; }
pre { font: 16px/1.25 "DejaVu Sans Mono", "Liberation Mono", monospace; margin: 0;
  width: 80ch; white-space: pre; }
a { color: #5ff; text-decoration: none; }
a:hover, a:focus { background: #5ff; color: #000; outline: none; }
a.picture { text-decoration: underline dotted; }
code.program { font: inherit; color: #ff5; }
span.missing { color: #f55; }
span[id]:target { background: #00a; }
section + section { border-top: 1px dashed #555; }
h2 { position: absolute; left: -10000px; }
body::after { content: ""; display: block; height: 100vh; }
)";

void AppendNumber(std::string& out, std::int64_t n) {
  out += std::to_string(n);
}

bool IsPlain(unsigned char c) {
  return c >= 32 && c < 127 && c != '<' && c != '>' && c != '&';
}

// The text's bytes as UTF-8 for HTML: code page 437 converted (a UTF-8 text's characters as they
// are), form feeds as blanks. Runs of plain characters are copied at once, as they make up nearly
// all of a text.
void AppendText(std::string& out, std::string_view bytes,
                TextEncoding encoding = TextEncoding::kCp437) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t run = at;
    while (run < bytes.size() && IsPlain(static_cast<unsigned char>(bytes[run]))) ++run;
    out.append(bytes.data() + at, run - at);
    if (run == bytes.size()) return;
    const auto c = static_cast<unsigned char>(bytes[run]);
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == 12 || c == 0) {
      out += ' ';
    } else if (encoding == TextEncoding::kUtf8 && c >= 0x80) {
      const DecodedChar decoded = DecodeUtf8(bytes, run);
      AppendUtf8(out, decoded.ch);
      at = run + decoded.length;
      continue;
    } else {
      AppendUtf8(out, Cp437ToUnicode(c));
    }
    at = run + 1;
  }
}

// A file name for the picture's PNG: letters, digits, "-" and "_" of the word's stem, lower case.
std::string PngNameFor(const std::string& word) {
  std::string name;
  for (char c : names::Stem(word.substr(word.find_last_of("/\\") + 1))) {
    if ((c >= 'A' && c <= 'Z')) {
      name += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      name += c;
    }
  }
  return name.empty() ? "picture" : name;
}

class WebWriter {
 public:
  WebWriter(ControlFile control, std::string folder, std::string directory)
      : control_(std::move(control)), folder_(std::move(folder)), directory_(std::move(directory)) {
    for (std::size_t i = 0; i < control_.links.size(); ++i) {
      by_line_.push_back({control_.links[i].line, i});
    }
    std::sort(by_line_.begin(), by_line_.end());
  }

  std::vector<std::string> Write(const std::string& title) {
    files::InputFile text(
        files::Resolve(LocateDocumentFile(control_.text_file_name, folder_).Path()));
    files::OutputFile page(directory_ + "/index.html");
    out_.reserve(1 << 20);
    Head(title);
    encoding_ = DetectFileEncoding(text);
    BlockLineReader reader(text, false);
    std::int32_t n = 0;
    reader.ForEachLine([&](std::string_view line, std::int64_t) {
      if (n == control_.line_count) return false;
      ++n;
      if (n == 1 && encoding_ == TextEncoding::kUtf8) line = WithoutByteOrderMark(line);
      if (IsEndTextMarker(line, false)) StartSection(n);
      Line(n, line);
      if (out_.size() >= (1 << 20)) {
        page.Write(out_);
        out_.clear();
      }
      return true;
    });
    if (n < control_.line_count) {
      problems_.push_back("the text file has " + std::to_string(n) +
                          " lines, the control file says " + std::to_string(control_.line_count));
    }
    out_ += "</pre></section>\n</main>\n</body>\n</html>\n";
    page.Write(out_);
    page.Commit();
    return std::move(problems_);
  }

 private:
  void Head(const std::string& title) {
    out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    AppendText(out_, title);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n<main>\n<section id=\"main\" aria-label=\"Main text\">";
    out_ += "<pre>";
  }

  // Every end-of-text marker begins a further section.
  void StartSection(std::int32_t n) {
    ++sections_;
    out_ += "</pre></section>\n<section id=\"section-";
    AppendNumber(out_, sections_);
    out_ += "\" aria-labelledby=\"h-";
    AppendNumber(out_, sections_);
    out_ += "\"><h2 id=\"h-";
    AppendNumber(out_, sections_);
    out_ += "\">Section ";
    AppendNumber(out_, sections_);
    out_ += " (line ";
    AppendNumber(out_, n);
    out_ += ")</h2><pre>";
  }

  void Line(std::int32_t n, std::string_view line) {
    out_ += "<span id=\"L";
    AppendNumber(out_, n);
    out_ += "\">";
    // The links of this line that can be drawn, left to right; a link overlapping one already
    // drawn is left out, as one anchor cannot hold another.
    std::size_t column = 0;  // bytes of the line written so far
    // Lines come in order, so the links of this one start where the last line's ended.
    while (next_link_ != by_line_.size() && by_line_[next_link_].first < n) ++next_link_;
    auto from = by_line_.begin() + static_cast<std::ptrdiff_t>(next_link_);
    auto to = from;
    while (to != by_line_.end() && to->first == n) ++to;
    if (from != to) {
      line_links_.assign(from, to);
      std::sort(line_links_.begin(), line_links_.end(), [&](const auto& a, const auto& b) {
        return control_.links[a.second].first_col < control_.links[b.second].first_col;
      });
      for (const auto& [line_number, index] : line_links_) {
        // A UTF-8 line's link columns count cells; the bytes of their characters are marked.
        const Link link = InBytes(control_.links[index], line, encoding_);
        const auto first = static_cast<std::size_t>(link.first_col - 1);
        if (link.first_col < 1 || first < column || first >= line.size()) continue;
        const std::size_t last = std::min(static_cast<std::size_t>(link.last_col), line.size());
        if (last <= first) continue;
        AppendText(out_, line.substr(column, first - column), encoding_);
        LinkWordElement(line, link, line.substr(first, last - first));
        column = last;
      }
    }
    AppendText(out_, line.substr(std::min(column, line.size())), encoding_);
    out_ += "</span>\n";
  }

  void LinkWordElement(std::string_view line, const Link& link, std::string_view shown) {
    const std::string word = LinkWord(line, link);
    if (names::EndsWith(word, ".PCX")) {
      const std::string* png = Picture(word);
      if (png != nullptr) {
        out_ += "<a class=\"picture\" href=\"pictures/";
        out_ += *png;
        out_ += "\">";
        AppendText(out_, shown, encoding_);
        out_ += "</a>";
      } else {
        out_ += "<span class=\"missing\">";
        AppendText(out_, shown, encoding_);
        out_ += "</span>";
      }
      return;
    }
    if (link.target == link.line - 1 && NamesProgram(word)) {
      out_ += "<code class=\"program\">";
      AppendText(out_, shown, encoding_);
      out_ += "</code>";
      return;
    }
    out_ += "<a href=\"#L";
    AppendNumber(out_, std::int64_t{link.target} + 1);
    out_ += "\">";
    AppendText(out_, shown, encoding_);
    out_ += "</a>";
  }

  // The PNG made from the picture the first time a link names it; null when it cannot be made.
  const std::string* Picture(const std::string& word) {
    auto found = pictures_.find(word);
    if (found != pictures_.end()) return found->second.empty() ? nullptr : &found->second;
    std::string& png = pictures_[word];
    const FoundFile file = LocateDocumentFile(word, folder_);
    const RgbImage image = pictures::RenderPicture(file.name, file.directory);
    if (image.width == 0) {
      problems_.push_back("picture " + word + (file.found ? " cannot be shown" : " not found"));
      return nullptr;
    }
    std::string name = PngNameFor(word);
    for (int k = 2; std::find(png_names_.begin(), png_names_.end(), name) != png_names_.end(); ++k)
      name = PngNameFor(word) + "-" + std::to_string(k);
    png_names_.push_back(name);
    std::error_code ignored;
    std::filesystem::create_directories(directory_ + "/pictures", ignored);
    pictures::WritePng(image, directory_ + "/pictures/" + name + ".png");
    png = name + ".png";
    return &png;
  }

  ControlFile control_;
  std::string folder_;  // where the control file lies, for the files the document names
  std::string directory_;
  std::vector<std::pair<std::int32_t, std::size_t>> by_line_;  // (line, link index), sorted
  std::size_t next_link_ = 0;  // the first entry of by_line_ not before the line being written
  std::vector<std::pair<std::int32_t, std::size_t>> line_links_;
  std::map<std::string, std::string> pictures_;  // link word to PNG file, empty when missing
  std::vector<std::string> png_names_;
  std::string out_;
  TextEncoding encoding_ = TextEncoding::kCp437;
  int sections_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace

std::string WebEditionDirectory(const std::string& document) {
  const std::string base = document.substr(document.find_last_of('/') + 1);
  const std::string dir = document.substr(0, document.size() - base.size());
  return dir + names::Stem(base) + "-html";
}

std::vector<std::string> WriteWebEdition(const std::string& document,
                                         const std::string& directory) {
  const std::string control_name = ControlFileOf(document);
  ControlFileReading reading = ReadControlFile(files::ReadWholeFile(control_name), control_name,
                                               ControlTolerance::kGenerator);
  if (reading.refused) return {FormatProblem(reading.problems.front())};
  std::optional<ControlFile> control = std::move(reading.control);
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return {"cannot make the directory " + directory + ": " + error.message()};
  const std::string title = control->text_file_name;
  return WebWriter(std::move(*control), DocumentFolder(control_name), directory).Write(title);
}

}  // namespace lexi::gen
