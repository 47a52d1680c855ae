// Shared by the end-to-end tests: where the program is, where screenshots go.
#pragma once

#include <string>

#include "check.h"
#include "driver.h"
#include "resource.h"

namespace e2e {

const std::wstring& ExePath();
const std::wstring& ShotsDir();

// Saves a picture of a window as NAME.bmp in the screenshot folder, if one was given.
bool Screenshot(HWND window, const std::wstring& name);

}  // namespace e2e

// Starts a fresh kestrova.exe as `app`; the test ends here if it does not open.
#define START_APP(app)                                 \
    ::e2e::App app;                                    \
    {                                                  \
        std::string start_error;                       \
        REQUIRE(app.Launch(::e2e::ExePath(), &start_error)) << start_error; \
    }
