/*
 * Checks that relinking moves a table of word links from an old text to an edited one. RelinkBytes
 * runs both byte strings through TextVersionOfBytes, Relink, FormatControlFile and FormatProblem,
 * and each test compares the resulting control-file text and messages with hand-written
 * expectations, mostly built by Control. The shared notes text and its five links drive the edit
 * cases. Later tests use small texts of their own for UTF-8 columns, a replaced word, a moved
 * word, the column limit, code page 437 bytes and links outside the text.
 */
#include "common/relink.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/relink_text.hpp"

namespace lexi {
namespace {

// A control file written out by hand: the name, the line count and four numbers a link.
std::string Control(std::int32_t line_count, std::vector<Link> links) {
  // The expectations assume this header: the file name, the line count and the link count, each on
  // its own line ended by CR LF, so the result compares byte for byte with FormatControlFile's
  // output.
  std::string text =
      "NOTES.TXT\r\n" + std::to_string(line_count) + "\r\n" + std::to_string(links.size()) + "\r\n";
  for (const Link& link : links) {
    for (std::int32_t n : {link.line, static_cast<std::int32_t>(link.first_col),
                           static_cast<std::int32_t>(link.last_col), link.target})
      text += std::to_string(n) + "\r\n";
  }
  return text;
}

std::string Text(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  // Every line, the last one included, gets the line end, so no text built here ends unended; the
  // LF case passes "\n" as the end.
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

struct Relinked {
  std::string control;
  std::vector<std::string> messages;
};

Relinked RelinkBytes(const std::string& old_bytes, const std::string& new_bytes,
                     const LinkTable& links) {
  // Both byte strings are decoded before Relink compares them. The control file takes the new
  // text's line count, while problems are formatted with the old text's encoding, which is how the
  // code page 437 test gets "Café" written in UTF-8.
  const TextVersion old_text = TextVersionOfBytes(old_bytes);
  const TextVersion new_text = TextVersionOfBytes(new_bytes);
  const RelinkResult result = Relink(old_text.text, new_text.text, links);
  Relinked relinked;
  ControlFile control{"NOTES.TXT", new_text.text.LineCount(), result.links};
  relinked.control = FormatControlFile(control);
  for (const Problem& problem : RelinkProblems(result, "NOTES.TXT", old_text.text.encoding))
    relinked.messages.push_back(FormatProblem(problem));
  return relinked;
}

const std::vector<std::string> kNotes = {
    "Lexitrail notes",
    "",
    "See the chapter on printers for paper sizes.",
    "The GUIDE.TXT file explains links.",
    "",
    "Printers",
    "--------",
    "A printer prints pages. Use P in the reader to",
    "print the whole document.",
    "",
    "Pictures",
    "--------",
    "A picture link shows a PCX file such as TITLE.PCX here.",
};

// "chapter" and "printers" lead to Printers, GUIDE.TXT to Pictures, "whole document" to the
// first line, and the picture link to its own line.
const LinkTable kNotesLinks = {
    {3, 9, 15, 5}, {3, 20, 27, 5}, {4, 5, 13, 10}, {9, 11, 24, 0}, {13, 41, 49, 12},
};

// Edits a copy, so kNotes stays the same for every case and can still serve as the old text; the
// captureless lambdas convert to the function pointer.
std::vector<std::string> Edited(std::vector<std::string> lines,
                                void (*edit)(std::vector<std::string>&)) {
  edit(lines);
  return lines;
}

struct EditCase {
  const char* name;
  std::vector<std::string> edited;
  std::string expected_control;
  std::vector<std::string> expected_messages;
  // This is the line end of the edited text only; the old text is always kNotes with CR LF.
  std::string line_end = "\r\n";
};

TEST(Relink, EditsOfTheTextMoveEveryLinkToItsWords) {
  const std::vector<EditCase> cases = {
      {"two lines inserted above",
       Edited(kNotes,
              [](auto& l) {
                // Every line and every target moves down by two. For example, {3, 9, 15, 5}
                // becomes {5, 9, 15, 7}, target 0 becomes 2 and the line count becomes 15.
                l.insert(l.begin(), {"Draft", ""});
              }),
       Control(15,
               {{5, 9, 15, 7}, {5, 20, 27, 7}, {6, 5, 13, 12}, {11, 11, 24, 2}, {15, 41, 49, 14}}),
       {}},
      {"a line deleted above",
       Edited(kNotes, [](auto& l) { l.erase(l.begin() + 1); }),
       Control(12,
               {{2, 9, 15, 4}, {2, 20, 27, 4}, {3, 5, 13, 9}, {8, 11, 24, 0}, {12, 41, 49, 11}}),
       {}},
      {"an edit inside a linked line",
       Edited(kNotes,
              [](auto& l) { l[2] = "Read the long chapter about printers for paper sizes."; }),
       Control(13,
               {{3, 15, 21, 5}, {3, 29, 36, 5}, {4, 5, 13, 10}, {9, 11, 24, 0}, {13, 41, 49, 12}}),
       {}},
      {"a rewrapped paragraph",
       Edited(kNotes,
              [](auto& l) {
                l[7] = "A printer prints pages. Use P in the reader to print the whole document.";
                l.erase(l.begin() + 8);
              }),
       Control(12,
               {{3, 9, 15, 5}, {3, 20, 27, 5}, {4, 5, 13, 9}, {8, 58, 71, 0}, {12, 41, 49, 11}}),
       {}},
      {"a rewrap that splits a link word",
       Edited(kNotes,
              [](auto& l) {
                // The link's two words now lie on different lines. The expected table splits it
                // into 8:58..62 and 9:1..8, both still leading to target 0, with one message,
                // which makes six links.
                l[7] = "A printer prints pages. Use P in the reader to print the whole";
                l[8] = "document.";
              }),
       Control(13, {{3, 9, 15, 5},
                    {3, 20, 27, 5},
                    {4, 5, 13, 10},
                    {8, 58, 62, 0},
                    {9, 1, 8, 0},
                    {13, 41, 49, 12}}),
       {"NOTES.TXT:8:58: link \"whole document\" (was line 9) now runs over lines 8 to 9: a link "
        "on each"}},
      {"a moved paragraph",
       Edited(kNotes,
              [](auto& l) {
                std::vector<std::string> moved(l.begin() + 10, l.end());
                l.erase(l.begin() + 9, l.end());
                moved.push_back("");
                l.insert(l.begin() + 5, moved.begin(), moved.end());
              }),
       Control(13, {{3, 9, 15, 9}, {3, 20, 27, 9}, {4, 5, 13, 5}, {13, 11, 24, 0}, {8, 41, 49, 7}}),
       {}},
      {"a link's word deleted",
       Edited(kNotes, [](auto& l) { l[3] = "The guide explains links."; }),
       Control(13, {{3, 9, 15, 5}, {3, 20, 27, 5}, {9, 11, 24, 0}, {13, 41, 49, 12}}),
       {"NOTES.TXT:4:5: link \"GUIDE.TXT\" (was line 4) dropped: its word is gone"}},
      {"a destination line deleted",
       Edited(kNotes, [](auto& l) { l.erase(l.begin() + 5); }),
       Control(12,
               {{3, 9, 15, 5}, {3, 20, 27, 5}, {4, 5, 13, 9}, {8, 11, 24, 0}, {12, 41, 49, 11}}),
       {"NOTES.TXT:3:9: link \"chapter\": the line it led to (line 6 of the old text) is gone; it "
        "leads to line 6, the nearest that remains",
        "NOTES.TXT:3:20: link \"printers\": the line it led to (line 6 of the old text) is gone; "
        "it "
        "leads to line 6, the nearest that remains"}},
      {"a linked line duplicated",
       Edited(kNotes, [](auto& l) { l.insert(l.begin() + 3, l[2]); }),
       Control(14,
               {{3, 9, 15, 6}, {3, 20, 27, 6}, {5, 5, 13, 11}, {10, 11, 24, 0}, {14, 41, 49, 13}}),
       {}},
      {"line ends changed to LF",
       kNotes,
       Control(13,
               {{3, 9, 15, 5}, {3, 20, 27, 5}, {4, 5, 13, 10}, {9, 11, 24, 0}, {13, 41, 49, 12}}),
       {},
       "\n"},
  };
  // Every case starts from the same old text and links. The deleted-destination case sends the
  // links to the nearest remaining line, which is the dashes now at the same index. In the
  // duplicated-line case the links stay on the first copy.
  for (const EditCase& c : cases) {
    const Relinked relinked = RelinkBytes(Text(kNotes), Text(c.edited, c.line_end), kNotesLinks);
    EXPECT_EQ(relinked.control, c.expected_control) << c.name;
    EXPECT_EQ(relinked.messages, c.expected_messages) << c.name;
  }
}

TEST(TextVersion, NotesLineEndsTheProgramsDoNotRead) {
  EXPECT_EQ(TextVersionOfBytes("a\r\nb\nc\n").ends.first_lf_alone, 2);
  EXPECT_FALSE(TextVersionOfBytes("a\r\nb\nc\n").ends.last_line_unended);
  EXPECT_TRUE(TextVersionOfBytes("a\r\nb").ends.last_line_unended);
  EXPECT_EQ(TextVersionOfBytes("a\r\nb").ends.first_lf_alone, 0);
}

TEST(Relink, MovesLinksOfAUtf8TextByScreenCells) {
  const std::vector<std::string> old_text = {
      "Étape 1 : préparer le texte", "", "Voir l'Étape 2 pour les liens.", "Étape 2 : les liens"};
  // A wide character and a blank before the link word take three cells.
  const std::vector<std::string> new_text = {"Introduction", "Étape 1 : préparer le texte", "",
                                             "Voir 見 l'Étape 2 pour les liens.",
                                             "Étape 2 : les liens"};
  // The old link "Étape 2" spans columns 8..14 even though É takes two bytes. With a line inserted
  // above, and 見 plus a blank adding three cells, it becomes 4:11..17, and its target 3 becomes 4.
  const Relinked relinked = RelinkBytes(Text(old_text), Text(new_text), {{3, 8, 14, 3}});
  ControlFile expected{"NOTES.TXT", 5, {{4, 11, 17, 4}}};
  EXPECT_EQ(relinked.control, FormatControlFile(expected));
  EXPECT_TRUE(relinked.messages.empty());
}

TEST(Relink, NeverPutsALinkOnOtherWordsThatTakeItsPlace) {
  // The linked word is replaced by another of the same length at the same columns.
  const std::vector<std::string> old_text = {"Press the red button to stop.", "Stopping"};
  const std::vector<std::string> new_text = {"Press the big button to stop.", "Stopping"};
  // Columns 11..13 hold "red" in the old text and "big" in the new one. The link is dropped with a
  // message rather than landing on "big".
  const Relinked relinked = RelinkBytes(Text(old_text), Text(new_text), {{1, 11, 13, 1}});
  EXPECT_EQ(relinked.control, FormatControlFile({"NOTES.TXT", 2, {}}));
  ASSERT_EQ(relinked.messages.size(), 1u);
  EXPECT_EQ(relinked.messages[0],
            "NOTES.TXT:1:11: link \"red\" (was line 1) dropped: its word is gone");
}

TEST(Relink, AWordThatMovedAwayFromTheTextAroundItIsKeptWithADoubt) {
  // "apples" went from the first sentence to the second; the alignment keeps the words around it.
  const std::vector<std::string> old_text = {"We sell apples and pears here.",
                                             "Ask us about the season."};
  const std::vector<std::string> new_text = {"We sell pears here.",
                                             "Ask us about the apples season."};
  // "apples" at 1:9..14 is found again at 2:18..23, after "Ask us about the ". The link is kept
  // there with a message saying it moved with doubt.
  const Relinked relinked = RelinkBytes(Text(old_text), Text(new_text), {{1, 9, 14, 0}});
  EXPECT_EQ(relinked.control, FormatControlFile({"NOTES.TXT", 2, {{2, 18, 23, 0}}}));
  ASSERT_EQ(relinked.messages.size(), 1u);
  EXPECT_EQ(relinked.messages[0],
            "NOTES.TXT:2:18: link \"apples\" (was line 1) moved with doubt: its word was found "
            "again here, not where the text around it went");
}

TEST(Relink, AWordPushedPastColumn79IsDropped) {
  const std::vector<std::string> old_text = {"Short line with a link word."};
  const std::vector<std::string> new_text = {std::string(60, '=') +
                                             " Short line with a link word."};
  // "link" at columns 19..22 moves right by 61 columns to 80..83. That is past column 79, so the
  // link is dropped even though the word is still there.
  const Relinked relinked = RelinkBytes(Text(old_text), Text(new_text), {{1, 19, 22, 0}});
  EXPECT_EQ(relinked.control, FormatControlFile({"NOTES.TXT", 1, {}}));
  ASSERT_EQ(relinked.messages.size(), 1u);
  EXPECT_NE(relinked.messages[0].find("dropped: its word now ends past column 79"),
            std::string::npos);
}

TEST(Relink, KeepsCodePage437WordsAndNamesThemInUtf8) {
  // 0x82 is "é" in code page 437.
  const std::string old_text = "Caf\x82 menu\r\nDrinks\r\n";
  const std::string new_text = "The Caf\x82 menu\r\nDrinks\r\n";
  // Under code page 437, "Café" is four one-byte columns, so adding "The " shifts it from 1..4 to
  // 5..8.
  const Relinked kept = RelinkBytes(old_text, new_text, {{1, 1, 4, 1}});
  EXPECT_EQ(kept.control, FormatControlFile({"NOTES.TXT", 2, {{1, 5, 8, 1}}}));
  // Once the word is removed, the message quotes it as UTF-8 "Café" rather than the raw 0x82 byte.
  const Relinked dropped = RelinkBytes(old_text, "The menu\r\nDrinks\r\n", {{1, 1, 4, 1}});
  ASSERT_EQ(dropped.messages.size(), 1u);
  EXPECT_EQ(dropped.messages[0],
            "NOTES.TXT:1:5: link \"Café\" (was line 1) dropped: its word is gone");
}

TEST(Relink, ALinkOutsideTheOldTextIsDroppedAndAnEmptyNewTextDropsAll) {
  const Relinked outside = RelinkBytes("one\r\n", "one\r\n", {{1, 1, 3, 0}, {7, 1, 3, 0}});
  EXPECT_EQ(outside.control, FormatControlFile({"NOTES.TXT", 1, {{1, 1, 3, 0}}}));
  EXPECT_EQ(outside.messages.size(), 1u);
  // An empty new text has zero lines, so the control file lists no links and the one link is
  // dropped with one message.
  const Relinked emptied = RelinkBytes("one\r\ntwo\r\n", "", {{1, 1, 3, 1}});
  EXPECT_EQ(emptied.control, FormatControlFile({"NOTES.TXT", 0, {}}));
  EXPECT_EQ(emptied.messages.size(), 1u);
}

}  // namespace
}  // namespace lexi
