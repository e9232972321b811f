#pragma once
// Outside text (a token of a script, a URL, a content name) as it is put into a message: in
// double quotes, at most QUOTE_LIMIT bytes of it, control characters, quotes and backslashes
// escaped. One bad line can then neither flood the log nor split it into lines of its own.
//
//   Log::Error(LOG, "unknown command " + engine::Quote(token));  // unknown command "x\n..."

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr size_t QUOTE_LIMIT = 200;

// Longer text is cut (never inside a UTF-8 character) and marked: "abc…" (12345 bytes).
std::string Quote(std::string_view outside, size_t limit = QUOTE_LIMIT);

}  // namespace engine
