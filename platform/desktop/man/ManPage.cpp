// Writes the manual page pellomar(6) from the option table that --help prints, so the two cannot
// drift apart. Usage: pellomar_manpage OUTPUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/desktop/DesktopOptions.h"

namespace {

// A backslash would start an escape, a plain hyphen may become a dash, and a leading dot or
// quote a request.
std::string roff(const std::string& text) {
    // Each character is replaced on its own, so an escape just written is not escaped again.
    // "--time-url" comes out as "\-\-time\-url".
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // The test looks at the escaped text, whose first character is still a dot or quote if the
    // input's was. "\&" prints nothing and has no width, but it keeps that character from standing
    // first on the line. Empty text has no first character, so it is ruled out before the index.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// Prints the half of the option table whose headless flag matches. main() calls it once with false
// and once with true, so each option lands under exactly one of the two headings.
void options(std::ofstream& out, bool headless) {
    for (const DesktopOptionDoc& doc : desktopOptionDocs()) {
        if (doc.headless != headless) continue;
        // .TP takes the next line as the hanging tag and what follows as its indented text, so the
        // name and its value must share one line.
        out << ".TP\n.B " << roff(doc.name);
        // An option without a value has an empty string here, not a null pointer: the first
        // character is read unchecked.
        if (doc.value[0]) out << " \\fI" << roff(doc.value) << "\\fR";
        // The meaning starts a line of its own, which is where the guard in roff() against a
        // leading dot or quote counts.
        out << "\n" << roff(doc.meaning);
        // --help shows the player's own folder; the page says how it is chosen.
        if (std::strcmp(doc.name, "--data-dir") == 0)
            out << " (default \\fI$XDG_DATA_HOME/pellomar\\fR, else \\fI~/.local/share/pellomar\\fR)";
        // The full stop is added after the optional default, so the meanings in the table must not
        // bring their own.
        out << ".\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The exit status is 2 for a wrong call, 1 when the page could not be written and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: pellomar_manpage OUTPUT\n");
        return 2;
    }
    // A failed open is not tested here. It leaves the stream in its failed state, every later
    // insertion does nothing, and the test after the flush reports it.
    std::ofstream out(argv[1]);
    // The version, and the time server's address further down, are macros pasted between adjacent
    // literals. They must therefore be string literals themselves, and they do not pass through
    // roff().
    out << ".TH PELLOMAR 6 \"\" \"pellomar " PELLOMAR_VERSION
           "\" \"Games\"\n"
           ".SH NAME\n"
           "pellomar \\- twelve one\\-touch mini\\-games held together by gold\n"
           ".SH SYNOPSIS\n"
           ".B pellomar\n"
           "[\\fIoptions\\fR]\n"
           ".SH DESCRIPTION\n"
           "Twelve short games, each played with one touch: the mouse or a finger, or Space for a\n"
           "finger at the pointer. Gold won in them buys new figures. F11 or Alt+Enter toggles\n"
           "fullscreen; Escape or Backspace is the back key.\n"
           ".SH OPTIONS\n";
    options(out, false);
    out << ".SS Headless runs\n"
           "Without a window, exactly 1/60 s a frame, for tests, bots and benchmarks.\n";
    options(out, true);
    out << ".SH THE TIME SERVER\n"
           "The lucky wheel may be spun once every six hours. So that turning the clock forward does\n"
           "not spin it again, the hours are measured with the \\fBDate\\fR header of a web server's\n"
           "answer: each time the prepare screen opens, and after a spin, the game sends a plain GET\n"
           "request, carrying nothing of the player's, to\n"
           ".UR " PELLOMAR_TIME_URL
           "\n"
           ".UE .\n"
           ".B \\-\\-time\\-url\n"
           "names another server;\n"
           ".B \\-\\-time\\-url none\n"
           "asks nobody, and the prepare screen then shows no wheel button, as when offline.\n"
           ".SH FILES\n"
           ".TP\n"
           ".I share/pellomar/assets\n"
           "beside the program's own folder (\\fI/usr/share/pellomar/assets\\fR when installed in\n"
           "\\fI/usr\\fR): the pictures, sounds and texts.\n"
           ".TP\n"
           ".I ~/.local/share/pellomar\n"
           "the save, the settings and the window's last size.\n"
           ".SH ENVIRONMENT\n"
           ".TP\n"
           ".B PELLOMAR_ASSET_DIR\n"
           "read the pictures, sounds and texts from this folder instead.\n"
           ".TP\n"
           ".B XDG_DATA_HOME\n"
           "where the data folder is made, as \\fI$XDG_DATA_HOME/pellomar\\fR.\n"
           ".TP\n"
           ".BR LC_ALL \", \" LC_MESSAGES \", \" LANG\n"
           "the first one set chooses Chinese texts when it starts with \\fBzh\\fR.\n"
           ".SH EXIT STATUS\n"
           "0 when the game ended normally, 1 when the launch failed or a file could not be\n"
           "written, 2 for a bad command line or headless script (nothing is run).\n";
    // Small writes may sit in the stream's buffer, so a full disk can show up only now. Testing
    // before the flush would miss it.
    out.flush();
    if (!out) {
        std::fprintf(stderr, "pellomar_manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
