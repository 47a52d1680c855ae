// The calculations the core refuses, with the message boxes each shows in order;
// a refused calculation changes nothing else. The unit tests run them on the
// core, the end-to-end tests through the window. Beside their boxes, the
// question the program asks before it ends.
#pragma once

#include <ostream>
#include <vector>

#include "form_ops.h"
#include "message_box.h"
#include "worked_examples.h"

inline const Box ILLEGAL_INPUT = {u"非法数据输入", u"ERROR", BOX_OK | BOX_ICON_WARNING};
inline const Box INPUT_ERROR = {u"输入数据错误", u"警告", BOX_OK | BOX_ICON_WARNING};
inline const Box SELECT_FIRST = {u"必须先选择单位和桨叶数目", u"警告", BOX_OK | BOX_ICON_WARNING};
// Asked by every way out of the program (the front end's, not the core's).
inline const Box EXIT_QUESTION = {u"真的要退出？", u"Warnning",
                                  BOX_YES_NO | BOX_ICON_WARNING | BOX_DEFAULT_SECOND};

struct RefusalCase {
    const char* name;
    int unit, blades, cells;
    EntryTexts typed;        // u"" for a blank entry
    std::vector<Box> boxes;  // in the order shown
};

inline void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

inline const RefusalCase REFUSALS[] = {
    // Without a unit or a blade count no entry is read, legal or not.
    {"NoUnit", LIST_NONE, Blades(2), Cells(3), {u"120", u"250", u"8000", u"", u""},
     {SELECT_FIRST}},
    {"NoBlades", METRIC, LIST_NONE, Cells(3), {u"120", u"250", u"8000", u"", u""},
     {SELECT_FIRST}},
    {"NoUnitNoBladesReadsNoEntry", LIST_NONE, LIST_NONE, Cells(3),
     {u"abc", u"x", u"8000", u"", u""}, {SELECT_FIRST}},
    // Blank patterns the calculator does not solve.
    {"NothingBlank", METRIC, Blades(2), Cells(3), {u"120", u"250", u"8000", u"816", u"16"},
     {INPUT_ERROR}},
    {"OnlySlipstreamBlank", METRIC, Blades(2), Cells(3), {u"120", u"250", u"8000", u"816", u""},
     {INPUT_ERROR}},
    {"ThrustBlankWithPitchAndRpm", METRIC, Blades(2), Cells(3), {u"", u"250", u"", u"", u"16"},
     {INPUT_ERROR}},
    {"ThrustBlankWithRpmAndSlipstream", METRIC, Blades(2), Cells(3),
     {u"120", u"250", u"", u"", u""}, {INPUT_ERROR}},
    {"PitchAndDiameterBlank", METRIC, Blades(2), Cells(3), {u"", u"", u"8000", u"816", u""},
     {INPUT_ERROR}},
    {"PitchAndDiameterBlankSlipstreamTyped", METRIC, Blades(2), Cells(3),
     {u"", u"", u"8000", u"816", u"16"}, {INPUT_ERROR}},
    {"DiameterAndThrustBlank", METRIC, Blades(2), Cells(3), {u"120", u"", u"8000", u"", u""},
     {INPUT_ERROR}},
    {"PitchAndRpmBlankWithSlipstream", METRIC, Blades(2), Cells(3),
     {u"", u"250", u"", u"816", u"16"}, {INPUT_ERROR}},
    // Illegal entries, each refused once in reading order; then the blank-entry
    // rule, if the pattern breaks it.
    {"OneIllegalEntry", METRIC, Blades(2), Cells(3), {u"12a", u"250", u"8000", u"", u""},
     {ILLEGAL_INPUT}},
    {"SingleSpaceIsNotBlank", METRIC, Blades(2), Cells(3), {u"120", u" ", u"8000", u"", u""},
     {ILLEGAL_INPUT}},
    {"FormattedInfinityIsIllegal", METRIC, Blades(2), Cells(3), {u"120", u"250", u"inf", u"", u""},
     {ILLEGAL_INPUT}},
    {"TrailingFullStopAndTwoFullStops", METRIC, Blades(2), Cells(3),
     {u"5.", u"1.2.3", u"8000", u"", u""}, {ILLEGAL_INPUT, ILLEGAL_INPUT}},
    {"IllegalEntriesThenNoRule", METRIC, Blades(2), Cells(3), {u"x", u"250", u"y", u"", u"z"},
     {ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT}},
    {"FiveIllegalEntriesThenTheRule", METRIC, Blades(2), Cells(3),
     {u"-1", u"2..5", u" ", u"1e3", u"5."},
     {ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, INPUT_ERROR}},
    {"FiveIllegalEntriesWithFullWidthDigitThenTheRule", METRIC, Blades(2), Cells(3),
     {u"-5", u"1e3", u".", u"1..2", u"５"},
     {ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, ILLEGAL_INPUT, INPUT_ERROR}},
    // An illegal entry counts as filled in: thrust blank with rpm and slipstream speed.
    {"IllegalEntryCountsAsFilledIn", METRIC, Blades(2), Cells(3), {u"+5", u"250", u"", u"", u""},
     {ILLEGAL_INPUT, INPUT_ERROR}},
};
