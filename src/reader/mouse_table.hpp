// What a click on the page does: the page areas of the bottom line, jump and backtrack in the text.
#pragma once

#include "common/page.hpp"
#include "reader/reader_state.hpp"

namespace lexi::reader {

Entry ActOnClick(ReaderState& state, const PageClick& click);

}  // namespace lexi::reader
