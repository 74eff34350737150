#include "hud_picture.h"

#include <cstdio>

#include "clock_host.h"
#include "hud_global_buttons.h"
#include "recharge_host.h"

namespace sim {

namespace {

// The Menu button's background graphic lies this far inside its clip (at scale 1), so that
// the game's button spans 27.95 to 211.95 across and -4 to 44 down on the stage.
const double kBackgroundLeft = 12.7, kBackgroundInsetX = 15.25, kBackgroundInsetY = 5.6;

// Works character by character, so the ampersands it writes are not escaped again. Quotes pass
// unchanged: the result fits between tags, not inside an attribute.
std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

// A panel: a framed area with a title, whose movie's origin lies at (originX, originY) in it.
std::string Panel(double left, double top, double width, double height, double originX, double originY,
                  const std::string &title, const std::string &content)
{
    // Format's buffer is short: the content is appended, not formatted.
    return Format("<g transform=\"translate(%g,%g)\"><rect width=\"%g\" height=\"%g\" fill=\"#1d2327\" "
                  "stroke=\"#555\"/><text x=\"6\" y=\"16\" fill=\"#aaa\" font-size=\"12\">%s</text>"
                  "<g transform=\"translate(%g,%g)\">",
                  left, top, width, height, Escaped(title).c_str(), originX, originY) +
           content + "</g></g>\n";
}

// A background clip (the Menu button's "up" or its copy, the plate) inside the Menu button.
std::string Background(const Clip &button, const Clip &clip, const char *fill, double opacity)
{
    // A scale of 100, the value a clip starts with, counts as 1; any other value is used directly
    // as the factor, so 1.5 gives a width of 276.
    double sx = clip.scaleX == 100 ? 1 : clip.scaleX, sy = clip.scaleY == 100 ? 1 : clip.scaleY;
    // The inset grows with the scale but kBackgroundLeft does not. Unscaled, with both clips at x
    // 0, the left edge is 12.7 + 15.25 = 27.95 and the right edge 211.95.
    return Format("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"6\" fill=\"%s\" fill-opacity=\"%g\" "
                  "stroke=\"#8a7a4a\"/>",
                  button.x + clip.x + kBackgroundLeft + kBackgroundInsetX * sx, button.y + clip.y + kBackgroundInsetY * sy,
                  184 * sx, 48 * sy, fill, opacity);
}

// Turns the percentage in "_alpha" into an SVG opacity, 40 becoming 0.4; a clip on which it was
// never set gets `otherwise`.
double Alpha(const Clip &clip, double otherwise)
{
    auto it = clip.properties.find("_alpha");
    return it == clip.properties.end() ? otherwise : it->second.number / 100;
}

// The clock's two fields, when visible: their boxes dashed, their text as the markup says.
std::string ClockFields(HudFormKind host)
{
    ShownClock shown = ClockIn(host);
    if (!shown.made)
        return "";
    std::string out;
    // The shadow comes first so that the clock's text is painted over it. The pointers lead into
    // the local `shown`, which must outlive the loop.
    const Clip *fields[] = {&shown.shadow, &shown.clock};
    for (const Clip *field : fields) {
        bool shadow = field == &shown.shadow;
        if (!field->visible)
            continue;
        // Centred text is anchored at the middle of its box, other alignments 2 units in from the
        // left: a box at 10, 100 wide, gives 60 or 12.
        bool centred = shown.align == "center";
        double x = centred ? field->x + field->width / 2 : field->x + 2;
        out += Format("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"%s\" "
                      "stroke-dasharray=\"3,2\"/>",
                      field->x, field->y, field->width, field->height, shadow ? "#333" : "#6cf");
        // SVG places text by its baseline, put here at 78% of the box's height. The shadow is
        // black with its own opacity; the clock is drawn opaque.
        out += Format("<text x=\"%g\" y=\"%g\" font-size=\"%d\" font-weight=\"bold\" fill=\"#%06X\" "
                      "fill-opacity=\"%g\" text-anchor=\"%s\">%s</text>",
                      x, field->y + field->height * 0.78, shown.size, shadow ? 0 : shown.color,
                      shadow ? Alpha(*field, 1) : 1.0, centred ? "middle" : "start", Escaped(shown.text).c_str());
    }
    return out;
}

// The game's own clips of a panel that have a size, as plain boxes with their names.
std::string GameClips(HudMovie *movie)
{
    std::string out;
    for (const std::string &path : ClipPaths(movie)) {
        Clip clip = ClipState(movie, path);
        // Text fields are left to ClockFields, and clips without a size have nothing to outline.
        if (clip.textField || clip.width <= 0 || clip.height <= 0)
            continue;
        out += Format("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#243b24\" stroke=\"#4a6\"/>"
                      "<text x=\"%g\" y=\"%g\" font-size=\"10\" fill=\"#8b8\">%s</text>",
                      clip.x, clip.y, clip.width, clip.height, clip.x + 3, clip.y + clip.height - 4, path.c_str());
    }
    return out;
}

std::string MenuButton()
{
    HudMovie *movie = FormMovie(kMenuButtonForm);
    Clip button = ClipState(movie, "menu_btn");
    std::string out = Background(button, ClipState(movie, "menu_btn.up"), "#3b3526", 1);
    // The plate goes over the "up" background and under the label and clock.
    Clip plate = ClipState(movie, "menu_btn.ov_plate");
    if (plate.exists && plate.visible)
        out += Background(button, plate, "#3b3526", Alpha(plate, 1));
    for (const std::string &path : ClipPaths(movie)) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind("menu_btn.instance", 0) != 0)
            continue;
        Clip label = ClipState(movie, path);
        out += Format("<text x=\"%g\" y=\"%g\" font-size=\"18\" fill=\"#e8d9a0\">MENU</text>", button.x + label.x,
                      button.y + label.y + 18);
    }
    return out + ClockFields(kMenuButtonForm);
}

// A button with the number the add-on shows on it, its text in the colour its copy holds and at
// the size its copy is scaled for (the scale is the digit size over 16).
std::string Button(double x, double y, const std::string &name, const ShownNumber &shown)
{
    std::string out = Format("<rect x=\"%g\" y=\"%g\" width=\"52\" height=\"52\" fill=\"#2c3a44\" stroke=\"#789\"/>"
                             "<text x=\"%g\" y=\"%g\" font-size=\"9\" fill=\"#9ab\">%s</text>",
                             x, y, x + 3, y + 11, name.c_str());
    if (shown.seconds > 0)
        out += Format("<text x=\"%g\" y=\"%g\" font-size=\"%g\" font-weight=\"bold\" fill=\"#%06X\" "
                      "text-anchor=\"middle\">%s</text>",
                      x + 26, y + 26 + 5.5 * shown.scale, 16 * shown.scale, shown.color & 0xFFFFFFu,
                      Escaped(shown.text).c_str());
    return out;
}

std::string Buttons()
{
    std::string out;
    // Eight to a row, 58 apart, which leaves gaps of 6 between the 52-wide boxes: button 9 lands
    // at x 62, y 86. The first row starts at 28 to clear the panel's title.
    for (int button = 0; button < kAbilityButtons; ++button)
        out += Button(4 + 58 * (button % 8), 28 + 58 * (button / 8), Format("ability %02d", button),
                      ShownOnButton(button));
    if (GlobalButtonsLaid())
        for (int button = 0; button < kGlobalButtons; ++button)
            out += Button(4 + 58 * button, 160, Format("global %d", button), ShownOnGlobalButton(button));
    return out;
}

} // namespace

void WriteHudPicture(const std::wstring &path)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"470\" "
                      "font-family=\"sans-serif\">\n<rect width=\"960\" height=\"470\" fill=\"#111\"/>\n";
    // Panels do not clip their content, so each origin has to leave room for negative coordinates:
    // at 70 down, a button top of -4 lies at 66, below the title.
    svg += Panel(10, 10, 520, 170, 260, 70, "Menu button movie (stage coordinates, origin marked)",
                 "<circle r=\"2\" fill=\"#f55\"/>" + MenuButton());
    svg += Panel(540, 10, 410, 170, 0, 0, "victory point panel movie",
                 GameClips(FormMovie(kVictoryPanel)) + ClockFields(kVictoryPanel));
    svg += Panel(10, 190, 470, 270, 0, 0, "ability buttons and global ability buttons", Buttons());
    svg += Panel(490, 190, 460, 270, 30, 80, "minimap panel movie",
                 GameClips(FormMovie(kMinimapPanel)) + ClockFields(kMinimapPanel));
    svg += "</svg>\n";
    WriteFileBytes(path, svg);
}

} // namespace sim
