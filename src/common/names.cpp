// Every related name is built from a stem (the name up to its first ".") and a fixed extension, the
// way the document files have always been named. The rules are kept byte for byte; the one
// allowance for Unix paths is that the "." and ".." directory references in front of a name do not
// count as its first ".", or "./manual.txt" would give a control file called ".LXF".
#include "common/names.hpp"

#include <cstddef>

namespace lexi::names {
namespace {

// Length of a leading run of "./" and "../" references, which the stem keeps whole.
std::size_t RelativePrefixLength(std::string_view name) {
  std::size_t length = 0;
  while (true) {
    std::string_view rest = name.substr(length);
    if (rest.starts_with("./")) {
      length += 2;
    } else if (rest.starts_with("../")) {
      length += 3;
    } else {
      return length;
    }
  }
}

// The name less its last three characters (all of it when it is shorter).
std::string_view DropLastThree(std::string_view name) {
  return name.substr(0, name.size() < 3 ? 0 : name.size() - 3);
}

}  // namespace

std::string Stem(std::string_view name) {
  std::size_t prefix = RelativePrefixLength(name);
  std::size_t dot = name.find('.', prefix);
  return std::string(name.substr(0, dot));
}

std::string Upper(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.ends_with(tail);
}

std::string ControlForNewText(std::string_view text_name) {
  return Stem(text_name) + ".LXF";
}

std::string EncodedForNewText(std::string_view text_name) {
  return Stem(text_name) + ".ETF";
}

std::string ControlForGenerator(std::string_view typed) {
  std::string name = Upper(typed);
  if (!EndsWith(name, ".LXF")) name += ".LXF";
  return name;
}

std::string ControlForReader(std::string_view typed) {
  std::size_t end = typed.find_last_not_of(' ');
  std::string_view trimmed = end == std::string_view::npos ? "" : typed.substr(0, end + 1);
  return Stem(Upper(trimmed)) + ".LXF";
}

std::string ControlForReaderPath(std::string_view typed) {
  const std::string upper = Upper(typed.substr(0, typed.find_last_not_of(' ') + 1));
  const std::size_t last_part = upper.find_last_of('/') + 1;  // 0 when it has no folder part
  return upper.substr(0, last_part) + Stem(upper.substr(last_part)) + ".LXF";
}

std::string ControlForTypedEncoded(std::string_view typed) {
  std::string name(typed);
  if (name.find('.', RelativePrefixLength(name)) == std::string::npos) name += ".ETF";
  return Upper(DropLastThree(name)) + "LXF";
}

std::string EncodedAtSave(std::string_view control_name) {
  return std::string(DropLastThree(control_name)) + "ETF";
}

std::string ControlSibling(std::string_view control_name, std::string_view extension) {
  if (control_name.size() < 3) return std::string(control_name) + "." + std::string(extension);
  const char last = control_name.back();
  std::string tail(extension);
  if (last >= 'a' && last <= 'z') {
    for (char& c : tail) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return std::string(DropLastThree(control_name)) + tail;
}

std::string EncodedForConversion(std::string_view text_name) {
  return Stem(text_name) + ".ETF";
}

std::string ReformatBackup(std::string_view text_name) {
  return Stem(Upper(text_name)) + ".BAK";
}

std::string ConversionBackup(std::string_view text_name) {
  return Stem(text_name) + ".bfx";
}

}  // namespace lexi::names
