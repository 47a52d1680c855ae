#!/usr/bin/env python3
"""Checks the resources linked into kestrova.exe against the program's layout.

Reads the PE resource tree of the executable and compares every dialog
template (styles, font, control order, identifiers, classes, texts, positions),
the menu, the icon and the manifest with the values below, written as plain
numbers so that a resource compiler adding or dropping a style bit is caught.

Usage: check_resources.py kestrova.exe
"""
import struct
import sys

RT_ICON, RT_MENU, RT_DIALOG, RT_GROUP_ICON, RT_MANIFEST = 3, 4, 5, 14, 24
ZH_CN, EN_US = 2052, 1033

CHILD = 0x50000000  # WS_CHILD | WS_VISIBLE
BUTTON = ("BUTTON", CHILD | 0x00010000)      # BS_PUSHBUTTON | WS_TABSTOP
LABEL = ("STATIC", CHILD | 0x00020000)       # SS_LEFT | WS_GROUP
SELECTION = ("COMBOBOX", CHILD | 0x00210103)  # CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
ENTRY = ("COMBOBOX", CHILD | 0x00210102)      # CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP
RESULT = ("EDIT", CHILD | 0x00810880)         # ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
FRAME = ("BUTTON", CHILD | 0x00000007)        # BS_GROUPBOX

SHELL_FONT = (8, 400, 0, 1, "MS Shell Dlg")

MAIN = {
    "style": 0x00CB08C8,  # WS_CAPTION|WS_SYSMENU|WS_MINIMIZEBOX|WS_MAXIMIZEBOX|DS_MODALFRAME|DS_CENTER|DS_SETFONT|DS_FIXEDSYS
    "size": (238, 183), "menu": 102, "title": "Kestrova", "font": SHELL_FONT,
    "controls": [
        (2, BUTTON, "退出", (209, 11, 21, 14)),
        (-1, LABEL, "螺距 (mm/inch)", (12, 16, 50, 8)),
        (-1, LABEL, "直径 (mm/inch)", (12, 37, 50, 8)),
        (1003, SELECTION, "", (164, 15, 36, 33)),
        (-1, LABEL, "单位", (139, 17, 17, 8)),
        (-1, LABEL, "转速 (rpm)", (12, 60, 36, 8)),
        (-1, LABEL, "拉力 (g)", (12, 83, 28, 8)),
        (1006, BUTTON, "计算", (70, 152, 50, 14)),
        (-1, LABEL, "扭矩 (g/cm)", (12, 131, 40, 8)),
        (-1, LABEL, "滑流速度 (m/s)", (12, 107, 52, 8)),
        (1011, RESULT, "", (74, 128, 49, 14)),
        (1012, SELECTION, "", (164, 33, 23, 62)),
        (-1, LABEL, "桨叶数", (138, 35, 25, 8)),
        (-1, LABEL, "需用功率(W)", (159, 119, 45, 8)),
        (1017, RESULT, "", (157, 99, 49, 14)),
        (-1, LABEL, "输出功率(W)", (158, 87, 45, 8)),
        (1018, RESULT, "", (157, 130, 49, 14)),
        (1020, ENTRY, "", (66, 16, 61, 53)),
        (1021, ENTRY, "", (66, 36, 61, 55)),
        (1022, ENTRY, "", (66, 58, 61, 53)),
        (1023, ENTRY, "", (66, 81, 61, 53)),
        (1024, ENTRY, "", (66, 105, 61, 55)),
        (-1, LABEL, "叶", (193, 35, 9, 8)),
        (1026, BUTTON, "清空所有", (16, 152, 37, 14)),
        (-1, FRAME, "", (7, 7, 127, 169)),
        (-1, FRAME, "", (133, 7, 72, 42)),
        (-1, FRAME, "", (133, 48, 96, 128)),
        (-1, LABEL, "锂电节数", (164, 57, 33, 8)),
        (1031, RESULT, "", (157, 156, 49, 14)),
        (-1, LABEL, "电流", (170, 146, 17, 8)),
        (1032, SELECTION, "", (165, 69, 29, 74)),
    ],
}

HELP = {
    "style": 0x80C808C8,  # WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME|DS_CENTER|DS_SETFONT|DS_FIXEDSYS
    "size": (250, 219), "menu": None, "title": "Help", "font": SHELL_FONT,
    "controls": [
        (2, BUTTON, "返回", (99, 198, 50, 14)),
        (-1, LABEL, "1.螺距、直径、转速、拉力互算：", (7, 6, 189, 11)),
        (-1, LABEL, None, (12, 55, 222, 27)),  # the pitch, rpm and slipstream speed rule
        (-1, LABEL, "螺距、直径、转速、拉力四个参数中留空的参数即为要计算的参数。填好数据后点击“计算”即可得到结果。",
         (12, 19, 234, 23)),
        (-1, LABEL, "2.螺距、转速、滑流速度互算", (6, 43, 104, 8)),
        (-1, LABEL, "注意：此时直径和拉力必须有且只有一个为空！", (12, 83, 169, 8)),
        (-1, LABEL, "历史数据可在下拉列表中选择使用，方便进行数据对比", (8, 155, 232, 18)),
        (-1, LABEL, "3.不同叶数螺旋桨参数对比：", (6, 99, 104, 8)),
        (-1, LABEL, "先填入参数算出某一桨叶数下的各项参数，然后选择新桨叶数并清空需计算的参数，点击“计算“重新计算。",
         (12, 113, 222, 21)),
        (-1, LABEL, "需用功率和电流值随系统效率不同与实际值会有出入", (7, 169, 232, 18)),
    ],
}

ABOUT = {
    "style": 0x00C00840,  # WS_CAPTION|DS_CENTER|DS_SETFONT
    "size": (195, 127), "menu": None, "title": "关于", "font": (9, 400, 0, 0, "宋体"),
    "controls": [
        (-1, LABEL, None, (67, 48, 61, 8)),
        (-1, LABEL, None, (18, 90, 161, 8)),
        (-1, LABEL, "Kestrova 1.0", (65, 18, 65, 8)),
        (-1, LABEL, None, (79, 72, 37, 8)),
        (-1, LABEL, None, (51, 60, 93, 8)),
    ],
}

# (text, command) for items; (text, [items]) for pop-ups.
MENU = [("菜单", [("帮助", 40009), ("退出", 40004)]), ("关于", 40007)]

CLASS_ATOMS = {0x80: "BUTTON", 0x81: "EDIT", 0x82: "STATIC", 0x85: "COMBOBOX"}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


# --- reading the executable -------------------------------------------------

def read_resources(path):
    """{(type, name, language): bytes} for every resource with numeric ids."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    spans = [struct.unpack_from("<8xIIII", data, table + 40 * i) for i in range(sections)]

    def offset(rva):
        for size, address, raw_size, raw in spans:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError("RVA %#x outside every section" % rva)

    base = offset(rsrc_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", data, base + directory)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield (None if name & 0x80000000 else name), target

    found = {}
    for kind, kinds in entries(0):
        for name, names in entries(kinds & 0x7FFFFFFF):
            for language, leaf in entries(names & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(kind, name, language)] = data[offset(rva):offset(rva) + size]
    return found


def text_or_ordinal(b, p):
    if struct.unpack_from("<H", b, p)[0] == 0xFFFF:
        return struct.unpack_from("<H", b, p + 2)[0], p + 4
    end = p
    while struct.unpack_from("<H", b, end)[0]:
        end += 2
    return b[p:end].decode("utf-16-le"), end + 2


def parse_dialog(b):
    version, signature, help_id, ex_style, style, count, x, y, cx, cy = struct.unpack_from("<HHIIIHhhhh", b, 0)
    menu, p = text_or_ordinal(b, 26)
    window_class, p = text_or_ordinal(b, p)
    title, p = text_or_ordinal(b, p)
    font = None
    if style & 0x40:  # DS_SETFONT
        font = struct.unpack_from("<HHBB", b, p)
        face, p = text_or_ordinal(b, p + 6)
        font = font + (face,)
    controls = []
    for _ in range(count):
        p = (p + 3) & ~3
        c_help, c_ex, c_style, cx_, cy_, cw, ch, c_id = struct.unpack_from("<IIIhhhhi", b, p)
        c_class, p = text_or_ordinal(b, p + 24)
        c_text, p = text_or_ordinal(b, p)
        extra = struct.unpack_from("<H", b, p)[0]
        p += 2 + extra
        controls.append({"help": c_help, "ex": c_ex, "style": c_style, "rect": (cx_, cy_, cw, ch), "id": c_id,
                         "class": CLASS_ATOMS.get(c_class, c_class), "text": c_text, "extra": extra})
    return {"version": (version, signature), "help": help_id, "ex": ex_style, "style": style,
            "pos": (x, y), "size": (cx, cy), "menu": menu or None, "class": window_class, "title": title,
            "font": font, "controls": controls}


def parse_menu(b):
    def items(p):
        result = []
        while True:
            flags = struct.unpack_from("<H", b, p)[0]
            if flags & 0x10:  # MF_POPUP
                text, p = text_or_ordinal(b, p + 2)
                children, p = items(p)
                result.append((text, children))
            else:
                command = struct.unpack_from("<H", b, p + 2)[0]
                text, p = text_or_ordinal(b, p + 4)
                result.append((text, command))
            check(flags & ~0x90 == 0, "menu item %r has flags %#x" % (result[-1][0], flags))
            if flags & 0x80:  # MF_END
                return result, p

    check(struct.unpack_from("<HH", b, 0) == (0, 0), "menu is not a standard menu template")
    return items(4)[0]


# --- the checks ---------------------------------------------------------------

def check_dialog(name, dialog, expected):
    check(dialog["version"] == (1, 0xFFFF), "%s: not an extended template" % name)
    check(dialog["help"] == 0 and dialog["ex"] == 0, "%s: help id or extended style set" % name)
    check(dialog["style"] == expected["style"],
          "%s: style %#010x, expected %#010x" % (name, dialog["style"], expected["style"]))
    check(dialog["pos"] == (0, 0) and dialog["size"] == expected["size"], "%s: position or size" % name)
    check(dialog["menu"] == expected["menu"], "%s: menu %r" % (name, dialog["menu"]))
    check(dialog["class"] == "", "%s: window class %r" % (name, dialog["class"]))
    check(dialog["title"] == expected["title"], "%s: title %r" % (name, dialog["title"]))
    check(dialog["font"] == expected["font"], "%s: font %r" % (name, dialog["font"]))
    check(len(dialog["controls"]) == len(expected["controls"]),
          "%s: %d controls, expected %d" % (name, len(dialog["controls"]), len(expected["controls"])))
    for n, (got, (cid, (cls, style), text, rect)) in enumerate(zip(dialog["controls"], expected["controls"]), 1):
        where = "%s control %d" % (name, n)
        check(got["id"] == cid, "%s: id %d, expected %d" % (where, got["id"], cid))
        check(got["class"] == cls, "%s: class %r, expected %s" % (where, got["class"], cls))
        check(got["style"] == style, "%s: style %#010x, expected %#010x" % (where, got["style"], style))
        check(got["rect"] == rect, "%s: rectangle %r, expected %r" % (where, got["rect"], rect))
        check(got["help"] == 0 and got["ex"] == 0 and got["extra"] == 0, "%s: help id, ex style or data" % where)
        if text is None:
            check(isinstance(got["text"], str) and got["text"].strip(), "%s: empty text" % where)
        else:
            check(got["text"] == text, "%s: text %r, expected %r" % (where, got["text"], text))


def check_icon(resources):
    group = resources.get((RT_GROUP_ICON, 1, ZH_CN))
    check(group is not None, "icon group IDI_MAIN (1, language 2052) missing")
    if group is None:
        return
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    check((reserved, kind, count) == (0, 1, 1), "icon group holds %d images" % count)
    width, height, colours, _, planes, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
    check((width, height, colours, bits) == (32, 32, 16, 4), "icon is not 32x32 in 16 colours")
    image = resources.get((RT_ICON, icon_id, ZH_CN), b"")
    check(len(image) == 40 + 64 + 512 + 128, "icon image is not a 4-bit DIB with its AND mask")


def check_manifest(resources):
    manifest = resources.get((RT_MANIFEST, 1, EN_US), b"").decode("utf-8", "replace")
    check('level="asInvoker"' in manifest and 'uiAccess="false"' in manifest, "manifest: no asInvoker trust info")
    check("dependency" not in manifest, "manifest declares a dependency")


def main():
    resources = read_resources(sys.argv[1])
    kinds = {kind for kind, _, _ in resources}
    check(kinds == {RT_ICON, RT_MENU, RT_DIALOG, RT_GROUP_ICON, RT_MANIFEST}, "resource types %r" % sorted(kinds))
    for name, number, expected in (("IDD_MAIN", 101, MAIN), ("IDD_HELP", 105, HELP), ("IDD_ABOUT", 102, ABOUT)):
        template = resources.get((RT_DIALOG, number, ZH_CN))
        check(template is not None, "%s (%d, language 2052) missing" % (name, number))
        if template is not None:
            check_dialog(name, parse_dialog(template), expected)
    menu = resources.get((RT_MENU, 102, ZH_CN))
    check(menu is not None and parse_menu(menu) == MENU, "menu IDR_MAINMENU differs")
    check_icon(resources)
    check_manifest(resources)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("resources of %s match" % sys.argv[1])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
