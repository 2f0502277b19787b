// lxgen --relink DOCUMENT [OLD-TEXT]: the links moved to the text file as it is now. Exit status 0
// when every link was kept, 1 when some were dropped or kept with a doubt, or nothing could be
// moved (no old text: the message says what to give).
#pragma once

#include <string>

namespace lexi::gen {

// `old_text`: the text the links were made on; "" takes the snapshot kept beside the control file.
int RelinkCommand(const std::string& document, const std::string& old_text);

}  // namespace lexi::gen
