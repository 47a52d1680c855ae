#include "resources.h"

#include <cstring>

namespace e2e {

ResourceFile::~ResourceFile() {
    if (module_) FreeLibrary(module_);
}

bool ResourceFile::Open(const std::wstring& path, std::string* error) {
    module_ = LoadLibraryExW(path.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module_) *error = "cannot open the program file's resources, error " +
                           std::to_string(GetLastError());
    return module_ != nullptr;
}

bool ResourceFile::Get(LPCWSTR type, LPCWSTR name, WORD language, std::vector<BYTE>* bytes) const {
    HRSRC info = FindResourceExW(module_, type, name, language);
    if (!info) return false;
    HGLOBAL handle = LoadResource(module_, info);
    const BYTE* data = handle ? static_cast<const BYTE*>(LockResource(handle)) : nullptr;
    if (!data) return false;
    bytes->assign(data, data + SizeofResource(module_, info));
    return true;
}

namespace {

// In a dialog template: a name field holds an ordinal when it starts with this
// unit, and an extended template's second unit is this signature.
constexpr WORD ORDINAL_FOLLOWS = 0xFFFF;
constexpr WORD EXTENDED_SIGNATURE = 0xFFFF;

std::string NameOf(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return Utf8(Utf16View(name));
}

BOOL CALLBACK CollectType(HMODULE, LPWSTR type, LONG_PTR param) {
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(NameOf(type));
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// Reads the binary formats with bounds checks.
class Reader {
public:
    explicit Reader(const std::vector<BYTE>& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    template <typename T>
    T Get() {
        T value{};
        if (pos_ + sizeof(T) > bytes_.size()) {
            ok_ = false;
            pos_ = bytes_.size();
            return value;
        }
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;
    }
    std::string String() {
        std::u16string out;
        for (char16_t unit; ok_ && (unit = Get<char16_t>()) != 0;) out += unit;
        return Utf8(out);
    }
    // sz_Or_Ord: empty, an ordinal (ORDINAL_FOLLOWS then the number) or a string.
    void NameOrOrdinal(int* ordinal, std::string* name) {
        WORD first = Get<WORD>();
        *ordinal = 0;
        name->clear();
        if (first == 0) return;
        if (first == ORDINAL_FOLLOWS) {
            *ordinal = Get<WORD>();
            return;
        }
        *ordinal = -1;
        *name = Utf8(std::u16string(1, static_cast<char16_t>(first))) + String();
    }
    void AlignTo(size_t n) { pos_ = (pos_ + n - 1) / n * n; }
    void Skip(size_t n) { pos_ += n; }

private:
    const std::vector<BYTE>& bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::string ControlClass(int ordinal, const std::string& name) {
    switch (ordinal) {
        case 0x80: return "Button";
        case 0x81: return "Edit";
        case 0x82: return "Static";
        case 0x83: return "ListBox";
        case 0x84: return "ScrollBar";
        case 0x85: return "ComboBox";
        case -1: return name;
        default: return "#" + std::to_string(ordinal);
    }
}

bool ParseMenuItems(Reader& reader, std::vector<MenuEntry>* out) {
    for (;;) {
        MenuEntry entry;
        entry.flags = reader.Get<WORD>();
        if (!(entry.flags & MF_POPUP)) entry.id = reader.Get<WORD>();
        entry.text = reader.String();
        if (!reader.ok()) return false;
        if ((entry.flags & MF_POPUP) && !ParseMenuItems(reader, &entry.items)) return false;
        out->push_back(entry);
        if (entry.flags & MF_END) return true;
    }
}

}  // namespace

std::vector<std::string> ResourceFile::Types() const {
    std::vector<std::string> types;
    EnumResourceTypesW(module_, CollectType, reinterpret_cast<LONG_PTR>(&types));
    return types;
}

std::vector<WORD> ResourceFile::Languages(LPCWSTR type, LPCWSTR name) const {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(module_, type, name, CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

bool ParseDialog(const std::vector<BYTE>& bytes, DialogTemplate* out, std::string* error) {
    Reader reader(bytes);
    DialogTemplate& d = *out;
    d.version = reader.Get<WORD>();
    d.signature = reader.Get<WORD>();
    if (d.version != 1 || d.signature != EXTENDED_SIGNATURE) {
        *error = "not an extended dialog template";
        return false;
    }
    d.helpId = reader.Get<DWORD>();
    d.exStyle = reader.Get<DWORD>();
    d.style = reader.Get<DWORD>();
    WORD count = reader.Get<WORD>();
    d.x = reader.Get<short>();
    d.y = reader.Get<short>();
    d.cx = reader.Get<short>();
    d.cy = reader.Get<short>();
    std::string menuName;
    reader.NameOrOrdinal(&d.menuId, &menuName);
    int classOrdinal = 0;
    reader.NameOrOrdinal(&classOrdinal, &d.className);
    if (classOrdinal > 0) d.className = "#" + std::to_string(classOrdinal);
    d.title = reader.String();
    if (d.style & (DS_SETFONT | DS_FIXEDSYS)) {
        d.pointSize = reader.Get<WORD>();
        d.weight = reader.Get<WORD>();
        d.italic = reader.Get<BYTE>();
        d.charset = reader.Get<BYTE>();
        d.font = reader.String();
    }
    for (WORD i = 0; i < count && reader.ok(); ++i) {
        reader.AlignTo(4);
        TemplateControl c;
        c.helpId = reader.Get<DWORD>();
        c.exStyle = reader.Get<DWORD>();
        c.style = reader.Get<DWORD>();
        c.x = reader.Get<short>();
        c.y = reader.Get<short>();
        c.cx = reader.Get<short>();
        c.cy = reader.Get<short>();
        c.id = static_cast<int>(reader.Get<DWORD>());
        int ordinal = 0;
        std::string name;
        reader.NameOrOrdinal(&ordinal, &name);
        c.className = ControlClass(ordinal, name);
        int textOrdinal = 0;
        reader.NameOrOrdinal(&textOrdinal, &c.text);
        c.extraBytes = reader.Get<WORD>();
        reader.Skip(c.extraBytes);
        d.controls.push_back(c);
    }
    if (!reader.ok()) *error = "dialog template ends early";
    return reader.ok();
}

bool ParseMenu(const std::vector<BYTE>& bytes, std::vector<MenuEntry>* out, std::string* error) {
    Reader reader(bytes);
    WORD version = reader.Get<WORD>();
    WORD headerSize = reader.Get<WORD>();
    if (version != 0) {
        *error = "not a standard menu template, version " + std::to_string(version);
        return false;
    }
    reader.Skip(headerSize);
    if (!ParseMenuItems(reader, out)) {
        *error = "menu template ends early";
        return false;
    }
    return true;
}

}  // namespace e2e
