// Drives a running kestrova.exe from outside, the way a user or an accessibility
// tool would: windows found by title and process, controls by identifier, text
// read and written with window messages, keys and clicks posted as the window
// system delivers them, or clicks made with the mouse where its way through the
// window system matters. Every wait polls a condition with a time-out; every
// message that gets no answer throws DriverError. This header brings in all of it.
#pragma once

#include "app.h"     // the program under test
#include "boxes.h"   // message boxes
#include "images.h"  // icons shown and screenshots
#include "input.h"   // keys and clicks
#include "inspect.h" // reading windows and combo boxes
#include "send.h"    // checked messages and DriverError
#include "timing.h"  // waits and timings
