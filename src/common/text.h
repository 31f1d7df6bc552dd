// Text operations shared by every layer: replacing, splitting, trimming, keyword and file-mask matching.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellwick {

// Every occurrence, letter case significant.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
// Every occurrence, letter case ignored.
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view oldText, std::string_view newText);

// The parts between delimiters; "a;;b;" gives a, "", b, ""; an empty text gives no parts.
std::vector<std::string> Explode(std::string_view text, std::string_view delimiter, bool trim);
// Characters with code 32 or below removed at both ends.
std::string Trim(std::string_view text);
// Lower case of UTF-8 text (all scripts, not only ASCII); bytes that are not UTF-8 are kept as they are.
std::string LowerCase(std::string_view text);
// Only ASCII letters lower-cased, every other byte kept: for ASCII names and markers in any bytes.
std::string AsciiLowerCase(std::string_view text);
char AsciiLowerCase(char c);

// Words split at the separator, double quotes grouping words and "" inside quotes standing for one quote.
std::vector<std::string> SplitQuoted(std::string_view text, char separator);
// Every word occurs in the text, no "-word" occurs; letter case ignored.
bool MatchesKeywords(const std::vector<std::string>& words, std::string_view text);
// ".php" -> "*.php", "abc" -> "*abc*", "abc.txt" -> "*abc*.txt"; a word with "*" stays.
std::string MakeMask(std::string_view word);
// No "-mask" matches, and every other mask (all) or at least one (not all) matches; letter case ignored.
bool MatchesMasks(const std::vector<std::string>& masks, std::string_view text, bool all);
// A file mask with "*", "?" and bracketed sets ("[a-c]", "[!x]"), letter case ignored.
bool MatchesFileMask(std::string_view mask, std::string_view text);

// The text before / after the first occurrence of the marker; the whole text when it does not occur.
std::string TextBefore(std::string_view marker, std::string_view text);
std::string TextAfter(std::string_view marker, std::string_view text);
// "&&" becomes "&", every other "&" is removed.
std::string StripMenuAmpersands(std::string_view text);
// page.php -> page_20110328_140509_120.php with the current time.
std::string UniqueTimestampName(std::string_view path);
std::string UniqueTimestampName(std::string_view path, double now);

}  // namespace pellwick
