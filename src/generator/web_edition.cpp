#include "generator/web_edition.hpp"

#include <algorithm>
#include <map>

#include "common/document.hpp"
#include "common/document_lookup.hpp"
#include "common/line_source.hpp"
#include "common/link_words.hpp"
#include "common/names.hpp"
#include "common/problem.hpp"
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
nav.pages { font: 16px/1.5 sans-serif; color: #aaa; width: 80ch; padding: 0.5em 0; }
nav.pages a { margin-right: 1em; }
details.contents { font: 16px/1.5 sans-serif; width: 80ch; padding-bottom: 0.5em; }
details.contents summary { cursor: pointer; color: #aaa; }
ol.contents { font: 16px/1.4 "DejaVu Sans Mono", "Liberation Mono", monospace; padding-left: 8ch;
  margin: 0.5em 0; }
ol.contents [aria-current] { color: #ff5; }
main.contents { display: block; font: 16px/1.5 sans-serif; width: 80ch; }
main.contents h1 { font-size: 20px; margin: 0.5em 0; }
@media print {
  html, body { background: #fff; color: #000; }
  body { padding: 0; }
  body::after, nav.pages, details.contents { display: none; }
  pre { font-size: 9.5pt; width: auto; }
  a, code.program, span.missing { color: #000; }
  a { text-decoration: underline; }
  a:hover, a:focus { background: none; color: #000; }
  span[id]:target { background: none; }
  section + section { border-top: none; break-before: page; }
}
)";

// A page of the edition holds at most this many lines, and about this much of the text: a page
// of a large document then loads in a browser in about a second.
constexpr std::int32_t kPageLines = 5000;
constexpr std::int64_t kPageBytes = 1 << 20;
// What a line adds to its text in a page: its element with its id.
constexpr std::int64_t kLineMarkup = 24;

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

// How the lines are shared out over pages. A document that fits on one page is index.html, as
// it always was. A larger one has pages of the same number of lines each, so that the page that
// holds a line follows from its number alone: line L is on page ceil(L / lines_per_page), named
// p0001.html, p0002.html, ...; index.html lists the pages. The lines a page holds are 5000, or
// fewer when the document's lines are so long that a page would pass about 1 MB (1000, 500, ...,
// never fewer than one line).
struct PagePlan {
  std::int32_t lines_per_page = 0;  // 0: one page
  std::int32_t pages = 1;

  bool Single() const { return lines_per_page == 0; }
  std::int32_t PageOf(std::int32_t line) const {
    return Single() ? 1 : (line - 1) / lines_per_page + 1;
  }
  std::int32_t FirstLine(std::int32_t page) const {
    return Single() ? 1 : (page - 1) * lines_per_page + 1;
  }
  std::string FileOf(std::int32_t page) const {
    if (Single()) return "index.html";
    std::string number = std::to_string(page);
    if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
    return "p" + number + ".html";
  }
};

// start(n): where line n of the `lines` lines starts; start(lines + 1): where the text after them
// starts.
template <typename Start>
PagePlan PlanPages(const Start& start, std::int32_t lines) {
  // The bytes of the page that begins at line `first` and holds `count` lines.
  auto page_bytes = [&](std::int32_t first, std::int32_t count) {
    const std::int32_t end = std::min(lines + 1, first + count);
    return start(end) - start(first) + kLineMarkup * (end - first);
  };
  if (lines <= kPageLines && page_bytes(1, lines) <= kPageBytes) return {};
  for (const std::int32_t per_page : {5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1}) {
    bool fits = true;
    for (std::int32_t first = 1; fits && first <= lines; first += per_page)
      fits = per_page == 1 || page_bytes(first, per_page) <= kPageBytes;
    if (fits) return {per_page, (lines + per_page - 1) / per_page};
  }
  return {1, lines};
}

class WebWriter {
 public:
  // `bad` says, by link number, which links are shown as plain text.
  WebWriter(ControlFile control, std::string folder, std::string directory, std::string text_path,
            bool outside, const std::vector<bool>& bad)
      : control_(std::move(control)),
        folder_(std::move(folder)),
        directory_(std::move(directory)),
        text_path_(std::move(text_path)),
        outside_(outside) {
    for (std::size_t i = 0; i < control_.links.size(); ++i) {
      if (!bad[i + 1]) by_line_.push_back({control_.links[i].line, i});
    }
    std::sort(by_line_.begin(), by_line_.end());
  }

  Problems Write(const std::string& title) {
    title_ = title;
    text_name_ = text_path_;
    files::InputFile text(text_path_);
    encoding_ = DetectFileEncoding(text);
    Survey(text);
    out_.reserve(1 << 20);
    BlockLineReader reader(text, false);
    std::int32_t n = 0;
    reader.ForEachLine([&](std::string_view line, std::int64_t) {
      if (n == lines_) return false;
      ++n;
      if (n == 1 && encoding_ == TextEncoding::kUtf8) line = WithoutByteOrderMark(line);
      if (plan_.PageOf(n) != page_) {
        if (page_ != 0) EndPage();
        BeginPage(plan_.PageOf(n));
      }
      if (IsEndTextMarker(line, false)) StartSection(n);
      Line(n, line);
      if (out_.size() >= (1 << 20)) {
        page_file_.Write(out_);
        out_.clear();
      }
      return true;
    });
    if (page_ == 0) BeginPage(1);  // a text without lines still has its page
    EndPage();
    if (!plan_.Single()) WriteContentsPage();
    return std::move(problems_);
  }

 private:
  // Every file of the edition is made here, inside the edition's directory.
  std::string EditionPath(const std::string& name) const { return directory_ + "/" + name; }

  // A new file under the name: a link planted in the directory is replaced, never written
  // through; it is no more readable than the text it holds.
  void OpenPageFile(const std::string& name) {
    page_file_.CreateReplacingLink(EditionPath(name));
    page_file_.LimitModeTo(text_path_);
  }

  // A first reading: the lines the edition holds (those the control file counts, as far as the
  // text has them), where each starts, and the lines that begin sections; from them the pages.
  void Survey(files::InputFile& text) {
    const std::int64_t origin = text.Position();
    LineIndex starts;
    std::int64_t end = 0;
    BlockLineReader reader(text, false);
    reader.ForEachLine([&](std::string_view line, std::int64_t start) {
      if (lines_ == control_.line_count) return false;
      ++lines_;
      starts.Add(start);
      end = start + static_cast<std::int64_t>(line.size()) + 2;
      if (lines_ == 1 && encoding_ == TextEncoding::kUtf8) line = WithoutByteOrderMark(line);
      if (IsEndTextMarker(line, false)) section_lines_.push_back(lines_);
      return true;
    });
    text.Seek(origin);
    plan_ = PlanPages([&](std::int32_t line) { return line <= lines_ ? starts.Start(line) : end; },
                      lines_);
  }

  // The page's file, its head and, for a page of several, its way to the others; then the
  // section its first line belongs to.
  void BeginPage(std::int32_t page) {
    page_ = page;
    OpenPageFile(plan_.FileOf(page));
    if (plan_.Single()) {
      Head(title_);
    } else {
      const std::int32_t first = plan_.FirstLine(page);
      const std::int32_t last = std::min(lines_, first + plan_.lines_per_page - 1);
      Head(title_ + ", lines " + std::to_string(first) + "-" + std::to_string(last));
      Navigation();
      out_ += "<details class=\"contents\"><summary>Contents: ";
      AppendNumber(out_, plan_.pages);
      out_ += " pages</summary>\n";
      ContentsList(page);
      out_ += "</details>\n";
    }
    out_ += "<main>\n";
    const std::int32_t first = plan_.FirstLine(page);
    if (page == 1) {
      out_ += "<section id=\"main\" aria-label=\"Main text\"><pre>";
      section_open_ = true;
    } else if (!std::binary_search(section_lines_.begin(), section_lines_.end(), first)) {
      out_ += "<section aria-label=\"";
      if (sections_ == 0) {
        out_ += "Main text";
      } else {
        out_ += "Section ";
        AppendNumber(out_, sections_);
      }
      out_ += ", continued\"><pre>";
      section_open_ = true;
    }
  }

  void EndPage() {
    if (section_open_) out_ += "</pre></section>\n";
    section_open_ = false;
    out_ += "</main>\n";
    if (!plan_.Single()) Navigation();
    out_ += "</body>\n</html>\n";
    page_file_.Write(out_);
    out_.clear();
    page_file_.Commit();
  }

  // Contents, previous and next, and where this page stands.
  void Navigation() {
    out_ += "<nav class=\"pages\" aria-label=\"Pages\"><a href=\"index.html\">Contents</a>";
    if (page_ > 1) {
      out_ += "<a href=\"" + plan_.FileOf(page_ - 1) + "\" rel=\"prev\">Previous</a>";
    }
    if (page_ < plan_.pages) {
      out_ += "<a href=\"" + plan_.FileOf(page_ + 1) + "\" rel=\"next\">Next</a>";
    }
    out_ += "Page ";
    AppendNumber(out_, page_);
    out_ += " of ";
    AppendNumber(out_, plan_.pages);
    out_ += "</nav>\n";
  }

  // One line a page, with its first line, and the sections that begin on it; the current page
  // (0: none) marked.
  void ContentsList(std::int32_t current) {
    if (contents_.empty()) {
      auto section = section_lines_.begin();
      for (std::int32_t page = 1; page <= plan_.pages; ++page) {
        const std::int32_t first = plan_.FirstLine(page);
        std::string entry = "<a href=\"" + plan_.FileOf(page) + "\">Page " + std::to_string(page) +
                            "</a>, line " + std::to_string(first);
        for (; section != section_lines_.end() && plan_.PageOf(*section) == page; ++section) {
          const auto number = std::to_string(section - section_lines_.begin() + 1);
          entry += "; <a href=\"" + plan_.FileOf(page) + "#section-" + number + "\">section " +
                   number + "</a> at line " + std::to_string(*section);
        }
        contents_.push_back(std::move(entry));
      }
    }
    out_ += "<ol class=\"contents\">\n";
    for (std::int32_t page = 1; page <= plan_.pages; ++page) {
      out_ += page == current ? "<li aria-current=\"page\">" : "<li>";
      out_ += contents_[static_cast<std::size_t>(page - 1)];
      out_ += "</li>\n";
    }
    out_ += "</ol>\n";
  }

  // index.html of an edition of several pages: the contents, and how a line's page is found. A
  // link made to a line of the one-page edition (index.html#L210000) is sent on to its page where
  // the browser runs scripts; the page itself needs none.
  void WriteContentsPage() {
    page_ = 0;
    OpenPageFile("index.html");
    Head(title_);
    out_ += "<main class=\"contents\">\n<h1>";
    AppendText(out_, title_);
    out_ += "</h1>\n<p>";
    AppendNumber(out_, lines_);
    out_ += " lines on ";
    AppendNumber(out_, plan_.pages);
    out_ += " pages of ";
    AppendNumber(out_, plan_.lines_per_page);
    out_ += " lines: line L is on page L &divide; ";
    AppendNumber(out_, plan_.lines_per_page);
    out_ += ", rounded up (line ";
    AppendNumber(out_, lines_);
    out_ += " is <a href=\"" + plan_.FileOf(plan_.pages) + "#L" + std::to_string(lines_) + "\">";
    out_ += plan_.FileOf(plan_.pages) + "#L" + std::to_string(lines_);
    out_ += "</a>).</p>\n";
    ContentsList(0);
    out_ += "</main>\n<script>\n(function () {\n";
    out_ += "  var m = /^#(L|section-)(\\d+)$/.exec(location.hash);\n  if (!m) return;\n";
    out_ += "  var n = Number(m[2]), sections = [";
    for (std::size_t i = 0; i < section_lines_.size(); ++i) {
      if (i > 0) out_ += ",";
      AppendNumber(out_, section_lines_[i]);
    }
    out_ += "];\n  var line = m[1] === 'L' ? n : sections[n - 1];\n";
    out_ += "  if (!(line >= 1 && line <= ";
    AppendNumber(out_, lines_);
    out_ += ")) return;\n  var page = String(Math.ceil(line / ";
    AppendNumber(out_, plan_.lines_per_page);
    out_ += "));\n  while (page.length < 4) page = '0' + page;\n";
    out_ += "  location.replace('p' + page + '.html' + location.hash);\n})();\n</script>\n";
    out_ += "</body>\n</html>\n";
    page_file_.Write(out_);
    out_.clear();
    page_file_.Commit();
  }

  void Head(const std::string& title) {
    out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    AppendText(out_, title);
    out_ += "</title>\n<style>";
    out_ += kStyle;
    out_ += "</style>\n</head>\n<body>\n";
  }

  // Every end-of-text marker begins a further section.
  void StartSection(std::int32_t n) {
    ++sections_;
    if (section_open_) out_ += "</pre></section>\n";
    section_open_ = true;
    out_ += "<section id=\"section-";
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
        LinkWordElement(line, link, control_.links[index], index + 1,
                        line.substr(first, last - first));
        column = last;
      }
    }
    AppendText(out_, line.substr(std::min(column, line.size())), encoding_);
    out_ += "</span>\n";
  }

  // `link` in bytes of the line; `place` as the control file gives it, for a problem.
  void LinkWordElement(std::string_view line, const Link& link, const Link& place,
                       std::size_t number, std::string_view shown) {
    const std::string word = LinkWord(line, link);
    if (names::EndsWith(word, ".PCX")) {
      const std::string* png = Picture(word, place, number);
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
    const std::int32_t target = link.target + 1;
    out_ += "<a href=\"";
    if (plan_.PageOf(target) != page_) out_ += plan_.FileOf(plan_.PageOf(target));
    out_ += "#L";
    AppendNumber(out_, target);
    out_ += "\">";
    AppendText(out_, shown, encoding_);
    out_ += "</a>";
  }

  // The PNG made from the picture the first time a link names it; null when it cannot be made.
  const std::string* Picture(const std::string& word, const Link& place, std::size_t number) {
    auto found = pictures_.find(word);
    if (found != pictures_.end()) return found->second.empty() ? nullptr : &found->second;
    std::string& png = pictures_[word];
    const FoundFile file = LocateDocumentFile(word, folder_);
    if (file.found && !outside_) {
      if (const std::string where = OutsideDocumentFolder(file.Path(), folder_, true);
          !where.empty()) {
        Problem problem;
        problem.file = text_name_;
        problem.line = place.line;
        problem.column = place.first_col;
        problem.kind = ProblemKind::kOutsideFolder;
        problem.value = 1;
        problem.link = static_cast<std::int32_t>(number);
        problem.text = where;
        problems_.push_back(std::move(problem));
        return nullptr;
      }
    }
    const RgbImage image = pictures::RenderPicture(file.name, file.directory);
    if (image.width == 0) {
      Problem problem;
      problem.file = text_name_;
      problem.line = place.line;
      problem.column = place.first_col;
      problem.kind = file.found ? ProblemKind::kPictureUnusable : ProblemKind::kPictureMissing;
      problem.link = static_cast<std::int32_t>(number);
      problem.text = encoding_ == TextEncoding::kUtf8 ? word : Cp437ToUtf8(word);
      problems_.push_back(std::move(problem));
      return nullptr;
    }
    std::string name = PngNameFor(word);
    for (int k = 2; std::find(png_names_.begin(), png_names_.end(), name) != png_names_.end(); ++k)
      name = PngNameFor(word) + "-" + std::to_string(k);
    png_names_.push_back(name);
    files::MakeFolder(EditionPath("pictures"), text_path_, true);
    pictures::WritePng(image, EditionPath("pictures/" + name + ".png"), text_path_);
    png = name + ".png";
    return &png;
  }

  ControlFile control_;
  std::string folder_;  // where the control file lies, for the files the document names
  std::string directory_;
  std::string text_path_;  // the text file, found as the document names it
  bool outside_;           // files from outside the document's folder may be published
  std::vector<std::pair<std::int32_t, std::size_t>> by_line_;  // (line, link index), sorted
  std::size_t next_link_ = 0;  // the first entry of by_line_ not before the line being written
  std::vector<std::pair<std::int32_t, std::size_t>> line_links_;
  std::map<std::string, std::string> pictures_;  // link word to PNG file, empty when missing
  std::vector<std::string> png_names_;
  std::string out_;
  TextEncoding encoding_ = TextEncoding::kCp437;
  std::string title_;
  std::int32_t lines_ = 0;                   // the lines the edition holds
  std::vector<std::int32_t> section_lines_;  // the marker line of each further section
  PagePlan plan_;
  std::vector<std::string> contents_;  // each page's line of the contents
  std::int32_t page_ = 0;              // the page being written
  files::OutputFile page_file_;
  bool section_open_ = false;
  int sections_ = 0;
  std::string text_name_;
  Problems problems_;
};

}  // namespace

std::string WebEditionDirectory(const std::string& document) {
  const std::string base = document.substr(document.find_last_of('/') + 1);
  const std::string dir = document.substr(0, document.size() - base.size());
  return dir + names::Stem(base) + "-html";
}

namespace {

// A damage of the control file that leaves nothing to publish: no text file, or counts that are
// not numbers. A damaged or impossible link is only shown as plain text.
bool Unpublishable(const Problem& problem) {
  switch (problem.kind) {
    case ProblemKind::kNoTextName:
    case ProblemKind::kTextMissing:
    case ProblemKind::kFileFailed:
    case ProblemKind::kFileMissing:
      return true;
    case ProblemKind::kNotANumber:
    case ProblemKind::kNegativeCount:
    case ProblemKind::kValueMissing:
      return problem.link == 0;
    default:
      return false;
  }
}

}  // namespace

Problems WriteWebEdition(const std::string& document, const std::string& directory, bool outside) {
  const std::string control_name = ControlFileOf(document);
  Problems problems;
  if (!files::Exists(control_name)) {
    Problem missing;
    missing.file = control_name;
    missing.kind = ProblemKind::kFileMissing;
    return {missing};
  }
  ControlFileReading reading =
      ReadControlFile(files::ReadWholeFile(control_name), control_name, ControlTolerance::kReader);
  // The links are judged as the check judges them; each link it names is shown as plain text.
  std::vector<bool> bad(reading.control.links.size() + 1, false);
  for (std::size_t i = static_cast<std::size_t>(reading.complete_links) + 1; i < bad.size(); ++i)
    bad[i] = true;
  bool publishable = true;
  for (Problem& problem : CheckDocument(document, {.encoded_file = false})) {
    if (Unpublishable(problem)) {
      publishable = false;
    } else if (problem.link > 0) {
      if (static_cast<std::size_t>(problem.link) < bad.size())
        bad[static_cast<std::size_t>(problem.link)] = true;
    } else if (problem.kind != ProblemKind::kLineCountDiffers &&
               problem.kind != ProblemKind::kTooManyLinks) {
      continue;  // a fault of the text that the page shows as it is
    }
    problems.push_back(std::move(problem));
  }
  if (!publishable) return problems;
  const std::string folder = DocumentFolder(control_name);
  const FoundFile text = LocateDocumentFile(reading.control.text_file_name, folder);
  if (!outside) {
    // A text elsewhere (an absolute name, "../", a link out) is not the document's to publish.
    if (const std::string where = OutsideDocumentFolder(text.Path(), folder, true);
        !where.empty()) {
      Problem problem;
      problem.file = files::Resolve(control_name);
      problem.line = 1;
      problem.kind = ProblemKind::kOutsideFolder;
      problem.value = 1;
      problem.text = where;
      return {problem};
    }
  }
  const std::string text_path = files::Resolve(text.Path());
  try {
    files::MakeFolder(directory, text_path);
  } catch (const files::FileError& error) {
    problems.push_back(FileProblem(error, directory));
    return problems;
  }
  const std::string title = reading.control.text_file_name;
  Problems found = WebWriter(std::move(reading.control), folder, directory, text_path, outside, bad)
                       .Write(title);
  problems.insert(problems.end(), found.begin(), found.end());
  SortProblems(problems);
  return problems;
}

}  // namespace lexi::gen
