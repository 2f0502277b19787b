/*
 * Checks each name-forming function in lexi::names against pairs of a typed name and its expected
 * result, one parameterised test per pair. Each NameCase bundles a rule label, the function as a
 * callable, the typed input and the expected output. kCases lists every pair, and
 * INSTANTIATE_TEST_SUITE_P turns each one into its own run of FormsTheName, so one failing pair
 * does not hide the others.
 */
#include "common/names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lexi::names {
namespace {

struct NameCase {
  const char* rule;
  // std::function lets plain functions such as Stem or Upper share one case type, as long as each
  // can be called with a string_view and gives a string.
  std::function<std::string(std::string_view)> form;
  const char* typed;
  const char* formed;
};

class NameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRules, FormsTheName) {
  const NameCase& c = GetParam();
  // The rule label and the typed text go into the failure message because gtest prints an
  // unprintable parameter only as raw bytes.
  EXPECT_EQ(c.form(c.typed), c.formed) << c.rule << " of \"" << c.typed << "\"";
}

const NameCase kCases[] = {
    {"stem", Stem, "manual.txt", "manual"},
    {"stem", Stem, "manual", "manual"},
    {"stem", Stem, "a.b.c", "a"},
    {"stem", Stem, "c:\\docs.old\\guide", "c:\\docs"},
    {"stem", Stem, "docs.old/guide.txt", "docs"},
    {"stem", Stem, "./guide.txt", "./guide"},
    {"stem", Stem, "../up/guide.txt", "../up/guide"},
    {"upper", Upper, "Chap1.txt\x84", "CHAP1.TXT\x84"},
    {"control of new text", ControlForNewText, "manual.txt", "manual.LXF"},
    {"control of new text", ControlForNewText, "Readme", "Readme.LXF"},
    {"control of new text", ControlForNewText, "a.b.txt", "a.LXF"},
    {"encoded of new text", EncodedForNewText, "manual.txt", "manual.ETF"},
    {"generator control", ControlForGenerator, "guide", "GUIDE.LXF"},
    {"generator control", ControlForGenerator, "guide.lxf", "GUIDE.LXF"},
    {"generator control", ControlForGenerator, "guide.txt", "GUIDE.TXT.LXF"},
    {"reader control", ControlForReader, "book", "BOOK.LXF"},
    {"reader control", ControlForReader, "book.txt", "BOOK.LXF"},
    {"reader control", ControlForReader, "book   ", "BOOK.LXF"},
    {"reader control", ControlForReader, "book.lxf  ", "BOOK.LXF"},
    {"reader control", ControlForReader, "c:\\docs.old\\guide", "C:\\DOCS.LXF"},
    {"reader control by path", ControlForReaderPath, "~/.local/share/guide.txt  ",
     "~/.LOCAL/SHARE/GUIDE.LXF"},
    {"reader control by path", ControlForReaderPath, "../v1.2/book", "../V1.2/BOOK.LXF"},
    {"reader control by path", ControlForReaderPath, "book.lxf", "BOOK.LXF"},
    {"reader control by path", ControlForReaderPath, "   ", ".LXF"},
    {"typed encoded", ControlForTypedEncoded, "x", "X.LXF"},
    {"typed encoded", ControlForTypedEncoded, "x.etf", "X.LXF"},
    {"typed encoded", ControlForTypedEncoded, "doc.e", "DOLXF"},
    {"typed encoded", ControlForTypedEncoded, "notes.abc", "NOTES.LXF"},
    {"typed encoded", ControlForTypedEncoded, "./doc", "./DOC.LXF"},
    {"typed encoded", ControlForTypedEncoded, "../up/doc", "../UP/DOC.LXF"},
    {"encoded at save", EncodedAtSave, "GUIDE.LXF", "GUIDE.ETF"},
    {"encoded for conversion", EncodedForConversion, "doc.txt", "doc.ETF"},
    {"encoded for conversion", EncodedForConversion, "sub.d/doc.txt", "sub.ETF"},
    {"reformat backup", ReformatBackup, "manual.txt", "MANUAL.BAK"},
};

// EveryRule is the instantiation prefix, and each element of kCases becomes its own numbered test
// instance.
INSTANTIATE_TEST_SUITE_P(EveryRule, NameRules, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace lexi::names
