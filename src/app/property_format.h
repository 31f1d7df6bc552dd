// The value forms of a property store file: escaping, numbers, list view item lines, section lookup, old
// keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/property_registry.h"
#include "common/date_time.h"

namespace pellwick::app {

// Trimmed, every line marked with ">", lines joined with CR LF; an empty text stays empty.
std::string Escape(std::string_view text);
// Trimmed, the ">" mark taken off every line that has one, joined with CR LF, trimmed.
std::string Unescape(std::string_view text);

// Fixed point with five decimals and "." after rounding to single precision: 21 -> "21.00000".
std::string FormatPropertyNumber(double value);
// "." as decimal point; 0 when the text is not a number.
double ParsePropertyNumber(std::string_view text);
// A whole number, or empty when the text is not one.
std::optional<int> ParsePropertyInteger(std::string_view text);
// Empty counts as -1; not a number gives -1.
int ParseItemIndex(std::string_view text);
// Not a number gives 0.
int ParseBound(std::string_view text);

// "yyyy-mm-dd hh:nn:ss.zzz".
std::string FormatPropertyDate(DateTime date);
// Also with "T" between date and time; an unreadable value gives today at midnight.
DateTime ParsePropertyDate(std::string_view text);

// One line per item: "<checked>1<caption>name<FF>sub...".
std::vector<std::string> FormatListViewItems(const std::vector<ListViewItem>& items);
// Also the older form caption#checked#selected; empty lines skipped.
std::vector<ListViewItem> ParseListViewItems(std::string_view value);

// Column widths joined by ",".
std::string FormatColumnWidths(const std::vector<int>& widths);

// Old key names replaced by the current ones everywhere in the text, values included.
std::string RenameLegacyKeys(std::string_view text);

}  // namespace pellwick::app
