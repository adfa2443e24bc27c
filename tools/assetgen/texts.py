"""The two string tables and the shipped text font."""

import os
import re
import shutil

# key -> (Chinese, English). Common_RewardOver is a format with exactly one integer conversion;
# Desktop_SavedTo's %s stands for a file path, Web_ShareDownloaded's for the downloaded file's name.
STRINGS = {
    "Common_Cancel": ("取消", "Cancel"),
    "Common_Congras": ("恭喜！", "Congratulations!"),
    "Common_No": ("否", "No"),
    "Common_OK": ("确定", "OK"),
    "Common_RewardOver": ("你获得了 %d 金币！", "You got %d gold!"),
    "Common_Yes": ("是", "Yes"),
    "Game_TapToGoOn": ("点击继续", "Tap to go on"),
    "Desktop_Leaderboard": ("排行榜", "Leaderboard"),
    "Desktop_NoScores": ("还没有成绩", "No scores yet"),
    "Desktop_SavedTo": ("已保存到 %s", "Saved to %s"),
    "Desktop_ShareFailed": ("分享失败", "Share failed"),
    "Desktop_Shared": ("已分享", "Shared"),
    "Store_NotEnoughMoney": ("金币不足。去商店免费领取金币吗？", "Not enough gold. Get free gold in the store?"),
    "Store_NotEnoughMoneyNotReward": ("金币不足。", "Not enough gold."),
    "Store_NoOffers": ("这台设备上暂时没有领取免费金币的活动。", "No offers are available on this device."),
    "Store_NoOffersTitle": ("免费金币", "Free gold"),
    "System_Exit": ("退出", "Quit"),
    "System_ExitContent": ("确定要退出游戏吗？", "Do you really want to quit the game?"),
    "System_SaveFailed": ("无法保存进度", "Progress cannot be saved"),
    "System_SaveFailedContent": ("游戏可以继续，但在能够保存之前，获得的金币和进度都不会保留。",
                                 "You can play on, but nothing you win is kept until the game can save again."),
    "System_GooglePlayNeed": ("需要 Google Play", "Google Play needed"),
    "System_GooglePlayNeedContent": ("此功能需要 Google Play 服务。", "This feature needs Google Play services."),
    "Web_ShareDownloaded": ("已下载 %s", "Downloaded %s"),
}

FONT_SRC = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_COPYRIGHT = "/usr/share/doc/fonts-wqy-microhei/copyright"
FONT_NAME = "fonts/FZCuYuan-M03S.ttf"


def write_strings(out):
    for fname, idx in (("strings", 0), ("strings_en", 1)):
        lines = []
        for key in sorted(STRINGS):
            value = STRINGS[key][idx]
            if "\n" in value or "\r" in value or value != value.strip(" "):
                raise SystemExit("string %s: a value must be one line without edge spaces" % key)
            lines.append("%s=%s\n" % (key, value))
        with open(os.path.join(out, fname), "wb") as f:
            f.write("".join(lines).encode("utf-8"))


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Folders whose texts never reach the screen.
NOT_SHOWN = {"tests", "bench", "fuzz", "tools", "docs", "assets", "cmake", "scripts", "third_party"}
SOURCE_EXT = (".cpp", ".h", ".hpp", ".mm", ".java")
# Comments are matched so that quotes inside them are skipped; only the literals are kept.
_TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"|'(?:[^'\\\n]|\\.){1,8}'""",
                    re.S)


def source_texts(root=ROOT):
    """The string literals of the program's sources that hold characters beyond ASCII, as
    (file, text) pairs in a stable order. Any of them may be shown, so the font must draw them."""
    found = []
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top.startswith("build") or top in NOT_SHOWN:
            continue
        base = os.path.join(root, top)
        walk = os.walk(base) if os.path.isdir(base) else [(root, [], [top])]
        for d, dirs, files in walk:
            dirs[:] = sorted(x for x in dirs if not x.startswith("."))
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(d, name)
                with open(path, encoding="utf-8") as f:
                    src = f.read()
                for m in _TOKEN.finditer(src):
                    text = m.group(2) if m.group(2) is not None else m.group(3)
                    if text and any(ord(c) > 0x7E for c in text):
                        found.append((os.path.relpath(path, root), text))
    return found


def shown_texts(root=ROOT):
    """Every text the game can show: both string tables and the sources' own literals."""
    texts = [t for pair in STRINGS.values() for t in pair]
    texts += [t for _, t in source_texts(root)]
    return texts


def font_text(root=ROOT):
    """Every character the text font must draw: printable ASCII and every shown text."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for t in shown_texts(root):
        chars.update(c for c in t if c not in "\n\r\t")
    chars.update("，。！？：；、（）“”…—·０１２３４５６７８９金币")
    return "".join(sorted(chars))


def write_font(out):
    for path, pkg in ((FONT_SRC, "fonts-wqy-microhei"), (FONT_COPYRIGHT, "fonts-wqy-microhei")):
        if not os.path.exists(path):
            raise SystemExit("asset generator: %s is missing (apt-get install %s)" % (path, pkg))
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        raise SystemExit("asset generator: fontTools is missing (apt-get install python3-fonttools)")
    import logging
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font = TTFont(FONT_SRC, fontNumber=0, recalcTimestamp=False)
    opts = subset.Options()
    opts.hinting = False
    opts.layout_features = []
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    sub = subset.Subsetter(opts)
    text = font_text()
    sub.populate(text=text)
    sub.subset(font)
    cmap = font.getBestCmap()
    missing = [ch for ch in text if ord(ch) not in cmap]
    if missing:
        raise SystemExit("asset generator: the text font lacks %r" % "".join(missing))
    dest = os.path.join(out, FONT_NAME)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    font.save(dest)
    lic = os.path.join(out, "fonts", "FZCuYuan-M03S.LICENSE.txt")
    with open(lic, "w", encoding="utf-8") as f:
        f.write("fonts/FZCuYuan-M03S.ttf is a subset of WenQuanYi Micro Hei (wqy-microhei.ttc,\n"
                "face 0), renamed to the file name the game loads. Its licence follows.\n\n")
        with open(FONT_COPYRIGHT, encoding="utf-8") as src:
            f.write(src.read())
    shutil.copyfile("/usr/share/common-licenses/Apache-2.0",
                    os.path.join(out, "fonts", "Apache-2.0.txt"))
