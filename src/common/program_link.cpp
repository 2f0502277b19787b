#include "common/program_link.hpp"

#include "platform/files.hpp"

namespace lexi {

namespace {

// A name made of these characters means the same to the command processor quoted or not.
bool NeedsQuotes(std::string_view name) {
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ',';
    if (!plain) return true;
  }
  return false;
}

std::string Quoted(std::string_view name) {
  std::string quoted = "'";
  for (char c : name) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

namespace {

std::string ProgramOf(std::string_view link_word) {
  return std::string(link_word.substr(0, link_word.find(' ')));
}

}  // namespace

bool ProgramFound(std::string_view link_word) {
  const std::string program = ProgramOf(link_word);
  return !program.empty() && files::Exists(program);
}

std::string ProgramCommandLine(std::string_view link_word) {
  const std::size_t end = link_word.find(' ');
  const std::string program = ProgramOf(link_word);
  const std::string rest(end == std::string_view::npos ? std::string_view{}
                                                       : link_word.substr(end));
  if (program.empty() || !files::Exists(program)) return std::string(link_word);
  std::string name = files::Resolve(program);
  if (name.find('/') == std::string::npos) name = "./" + name;
  return (NeedsQuotes(name) ? Quoted(name) : name) + rest;
}

}  // namespace lexi
