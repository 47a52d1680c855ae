// How a sorted combo box orders and searches its items, as the real window's
// lists do: the unit tests hold the form in memory to it, the end-to-end tests
// the window's own combo box.
#pragma once

#include "form_ops.h"

// Added in this order, the items are listed as SORTED_ORDER: case folded, a
// hyphen weighed only when the rest is equal, an item equal in that order put
// before the one there.
inline constexpr const char16_t* SORT_ADDED[] = {u"9000", u"12000", u"5",   u"1.5", u"-5",
                                                 u"INF",  u"abc",   u"Abd", u"inf"};
inline constexpr const char16_t* SORTED_ORDER[] = {u"1.5", u"12000", u"5",   u"-5", u"9000",
                                                   u"abc", u"Abd",   u"inf", u"INF"};

// The search for a beginning folds case and finds the first such item; an empty
// text finds nothing.
struct PrefixSearch {
    const char16_t* prefix;
    int found;  // index in SORTED_ORDER, or LIST_NONE
};
inline constexpr PrefixSearch PREFIX_SEARCHES[] = {{u"iN", 7}, {u"1", 0}, {u"", LIST_NONE}};
