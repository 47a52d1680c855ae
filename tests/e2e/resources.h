// Reads the resources of the built program file: the dialog templates, the menu,
// the icon and the manifest, parsed from their binary formats. Their UTF-16
// texts are handed out as UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

class ResourceFile {
public:
    bool Open(const std::wstring& path, std::string* error);
    ~ResourceFile();

    // The bytes of one resource, or false if there is none with this language.
    bool Get(LPCWSTR type, LPCWSTR name, WORD language, std::vector<BYTE>* bytes) const;
    // Resource types present (integer types as "#n"), and languages of one resource.
    std::vector<std::string> Types() const;
    std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name) const;
    // The file as a module of resources, for the window system's own loaders.
    HMODULE Module() const { return module_; }

private:
    HMODULE module_ = nullptr;
};

struct TemplateControl {
    DWORD helpId = 0, exStyle = 0, style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::string className;  // ordinals mapped to "Button", "Edit", "Static", ...
    std::string text;
    WORD extraBytes = 0;
};

struct DialogTemplate {
    WORD version = 0, signature = 0;
    DWORD helpId = 0, exStyle = 0, style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int menuId = 0;           // ordinal; -1 for a named menu
    std::string className;    // empty: the standard dialog class
    std::string title;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::string font;
    std::vector<TemplateControl> controls;
};
// Parses an extended dialog template (DLGTEMPLATEEX).
bool ParseDialog(const std::vector<BYTE>& bytes, DialogTemplate* out, std::string* error);

struct MenuEntry {
    WORD flags = 0;
    WORD id = 0;  // 0 for a pop-up
    std::string text;
    std::vector<MenuEntry> items;
};
// Parses a standard menu template (MENUITEMTEMPLATEHEADER version 0).
bool ParseMenu(const std::vector<BYTE>& bytes, std::vector<MenuEntry>* out, std::string* error);

}  // namespace e2e
