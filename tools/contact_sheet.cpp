// contact_sheet: renders every drawing of a folder into one PNG grid, each with its word under it,
// so that the doodles can be checked at a glance. A malformed file gets a red "broken" cell.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The divisor that turns a cell's pixel size into DrawInk's scale, so a 512 px cell draws each
// unit 2 px wide.
constexpr int UNITS = 256;  // drawings are authored on a 256 x 256 grid
// Both ends are allowed, and a duration outside them only earns a warning in main: the drawing
// still counts as good and leaves the exit code alone.
constexpr double MIN_DURATION = 8.0;
constexpr double MAX_DURATION = 12.0;

// Channels run from 0 to 1, as cairo takes them, which is why the byte values below are divided by
// 255.
struct Rgb {
    double r, g, b;
};
constexpr Rgb PAPER{0xFF / 255.0, 0xF6 / 255.0, 0xE9 / 255.0};
constexpr Rgb INK{0x1E / 255.0, 0x2A / 255.0, 0x44 / 255.0};
constexpr Rgb CARD{1.0, 1.0, 1.0};
constexpr Rgb BROKEN_FILL{1.0, 0.86, 0.86};
constexpr Rgb BROKEN_INK{0.80, 0.10, 0.12};

// The defaults are repeated as text in PrintUsage, so a change here needs the same change there.
// The pen width is relative to a 256 px cell, and main multiplies it by cell / 256 before drawing.
struct Options {
    fs::path folder = fs::path(DD_ASSETS_DIR) / "Resources" / "Drawings";
    fs::path output = "contact-sheet.png";
    double partial = 1.0;
    int cell = 256;
    int columns = 5;
    double ink = 6.0;
};

// Point i is (x[i], y[i]). Load keeps a stroke only when both arrays have the same length and at
// least one point, and DrawInk indexes them without checking again.
struct Stroke {
    std::vector<double> x, y;
};

// An empty problem is the sole sign of a usable drawing. After a failure the other fields keep
// whatever was read before it, possibly a few strokes, so test problem before using them.
struct Drawing {
    std::string file;  // file stem, shown when the word cannot be read
    std::string word;
    double duration = 0;
    std::vector<Stroke> strokes;
    std::string problem;  // empty when the file loaded
};

void PrintUsage() {
    std::cout
        << "usage: contact_sheet [FOLDER] [-o FILE.png] [--partial F] [--cell PX] [--cols N] [--ink PX]\n"
           "  FOLDER       drawings to render (default: the game's Resources/Drawings)\n"
           "  -o FILE      PNG to write (default contact-sheet.png)\n"
           "  --partial F  draw only the first fraction F (0..1) of each drawing's ink\n"
           "  --cell PX    size of one drawing's square in pixels (default 256)\n"
           "  --cols N     drawings per row (default 5)\n"
           "  --ink PX     pen width at a 256 px cell, scaled with the cell (default 6)\n"
           "Prints one line per malformed file and exits 1 if there was any.\n";
}

// Parses a number option; returns nothing (after a message) when it is not a number in range.
std::optional<double> ParseNumber(const std::string& option, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod leaves end at the first character it could not use, so "12px" is refused at the 'p'.
    // Empty text needs its own test because it would otherwise read as a complete 0. The finite
    // test also stops NaN, for which both range comparisons are false.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
        std::cerr << "contact_sheet: " << option << " needs a number from " << lo << " to " << hi << ", got '"
                  << text << "'\n";
        return std::nullopt;
    }
    return v;
}

// Reads the command line; returns nothing when the tool should stop, with the exit code in `code`
// (0 after --help, 2 after a bad argument).
std::optional<Options> ParseArgs(int argc, char** argv, int& code) {
    Options opt;
    bool haveFolder = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and advances the loop's own i, captured by reference, so
        // that the loop does not read the value again as an option or folder.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << "contact_sheet: " << name << " needs a value\n";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "-h" || a == "--help") {
            PrintUsage();
            // The one place that changes the code; every other early return leaves the 2 that main
            // put there.
            code = 0;
            return std::nullopt;
        }
        // A numeric option: its value, or nothing after a message.
        auto number = [&](double lo, double hi) -> std::optional<double> {
            auto v = value(a.c_str());
            return v ? ParseNumber(a, *v, lo, hi) : std::nullopt;
        };
        std::optional<double> num;
        if (a == "-o" || a == "--output") {
            auto v = value(a.c_str());
            if (!v) return std::nullopt;
            opt.output = *v;
        } else if (a == "--partial") {
            // The condition tests whether a number came back, not its value, so --partial 0 is
            // accepted. The numeric options below work the same way.
            if (!(num = number(0.0, 1.0))) return std::nullopt;
            opt.partial = *num;
        } else if (a == "--cell") {
            if (!(num = number(32, 2048))) return std::nullopt;
            // The range was checked before this cast, so the result is at least 32; a fraction is
            // cut off, 100.7 becoming 100.
            opt.cell = static_cast<int>(*num);
        } else if (a == "--cols") {
            if (!(num = number(1, 64))) return std::nullopt;
            opt.columns = static_cast<int>(*num);
        } else if (a == "--ink") {
            if (!(num = number(0.5, 64))) return std::nullopt;
            // Comes after all the known options, so whatever still starts with a dash is refused.
            // A folder with such a name has to be given as ./-name.
            opt.ink = *num;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "contact_sheet: unknown option " << a << " (see --help)\n";
            return std::nullopt;
        } else if (!haveFolder) {
            opt.folder = a;
            haveFolder = true;
        } else {
            std::cerr << "contact_sheet: only one folder can be given (got '" << a << "' too)\n";
            return std::nullopt;
        }
    }
    return opt;
}

// Checks that `v` is an array of integers 0..255; returns the problem or an empty string.
std::string ReadCoordinates(const json& v, const char* axis, std::vector<double>& out) {
    if (!v.is_array()) return std::string(axis) + " is not an array";
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        // Any JSON number passes, so 12.5 is kept as it is. On a failure out still holds the
        // values before the bad one; Load then drops the whole stroke.
        if (!c.is_number()) return std::string(axis) + "[" + std::to_string(i) + "] is not a number";
        double d = c.get<double>();
        if (d < 0 || d > 255)
            return std::string(axis) + "[" + std::to_string(i) + "] = " + c.dump() + " is outside 0..255";
        out.push_back(d);
    }
    return {};
}

// Loads one drawing; any problem is recorded in `problem`, never thrown.
Drawing Load(const fs::path& path) {
    Drawing d;
    d.file = path.stem().string();
    std::error_code ec;
    // main picks entries by extension alone, so a folder called x.json can arrive here. Testing
    // for it first gives a clear message instead of a read or parse failure.
    if (fs::is_directory(path, ec)) {
        d.problem = "is a folder, not a file";
        return d;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        d.problem = "cannot be opened";
        return d;
    }
    std::stringstream buf;
    // An empty file leaves the text empty, which the parser below rejects, so it is reported as
    // invalid JSON.
    buf << in.rdbuf();
    std::string text = buf.str();
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Keep the parser's "parse error at line L, column C: ..." and drop its exception id.
        std::string what = e.what();
        // The space matters: the id in front of the message spells it "parse_error", which this
        // search passes over.
        auto at = what.find("parse error");
        d.problem = "is not valid JSON: " + (at == std::string::npos ? what : what.substr(at));
        return d;
    }
    if (!doc.is_object()) {
        d.problem = "top level is not an object";
        return d;
    }
    // contains has to come first, because [] on a non-const json object inserts a null for a
    // missing key. The checks for the other two keys follow the same order.
    if (!doc.contains("word") || !doc["word"].is_string()) {
        d.problem = "\"word\" is missing or not a string";
        return d;
    }
    d.word = doc["word"].get<std::string>();
    if (!doc.contains("duration") || !doc["duration"].is_number() || !(doc["duration"].get<double>() > 0)) {
        d.problem = "\"duration\" is missing or not a positive number";
        return d;
    }
    d.duration = doc["duration"].get<double>();
    if (!doc.contains("strokes") || !doc["strokes"].is_array()) {
        d.problem = "\"strokes\" is missing or not an array";
        return d;
    }
    const json& strokes = doc["strokes"];
    if (strokes.empty()) {
        d.problem = "\"strokes\" is empty";
        return d;
    }
    for (size_t s = 0; s < strokes.size(); ++s) {
        const json& st = strokes[s];
        std::string where = "strokes[" + std::to_string(s) + "]";
        // Only the first two entries are read; further ones in the array are ignored.
        if (!st.is_array() || st.size() < 2) {
            d.problem = where + " is not a pair [xs, ys]";
            return d;
        }
        Stroke stroke;
        std::string p = ReadCoordinates(st[0], "x", stroke.x);
        // y is read only when x was fine, so the message names the first problem found.
        if (p.empty()) p = ReadCoordinates(st[1], "y", stroke.y);
        if (!p.empty()) {
            d.problem = where + ": " + p;
            return d;
        }
        if (stroke.x.size() != stroke.y.size()) {
            d.problem = where + ": " + std::to_string(stroke.x.size()) + " x values but " +
                        std::to_string(stroke.y.size()) + " y values";
            return d;
        }
        // The lengths are known to be equal here, so testing x covers y too. DrawInk starts each
        // stroke at point 0 and relies on this.
        if (stroke.x.empty()) {
            d.problem = where + " has no points";
            return d;
        }
        d.strokes.push_back(std::move(stroke));
    }
    return d;
}

// Measured in drawing units along the segments inside each stroke. The jump from one stroke to the
// next adds nothing, and neither does a single dot.
double InkLength(const Drawing& d) {
    double total = 0;
    for (const Stroke& s : d.strokes)
        for (size_t i = 1; i < s.x.size(); ++i) total += std::hypot(s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1]);
    return total;
}

void SetColor(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Only builds the path; the caller fills it. The four arcs run clockwise from the top right corner
// and cairo joins them with the straight sides. Starting a new sub-path keeps a line from being
// drawn from an earlier current point to the first arc.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws `text` centred on (cx, top) in bold sans-serif of `px` pixels, on at most `maxLines` lines
// (wrapped at words), ellipsized when it does not fit.
void Label(cairo_t* cr, const std::string& text, double cx, double top, double px, double maxWidth,
           int maxLines = 1) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold");
    // An absolute size is in device units, so px means pixels whatever the font resolution; a
    // plain size would be in points.
    pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    // Both the ellipsis and the centring work against this width, and the move below puts the left
    // edge of that box at cx - maxWidth / 2.
    pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (maxLines > 1) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // A negative height is Pango's way of giving a number of lines instead of a size.
        pango_layout_set_height(layout, -maxLines);
    }
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    cairo_move_to(cr, cx - maxWidth / 2, top);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Strokes the drawing into the square at (x, y) of side `size`, up to `fraction` of its ink length.
void DrawInk(cairo_t* cr, const Drawing& d, double x, double y, double size, double fraction, double inkPx) {
    double scale = size / UNITS;
    // The ink left to draw, in drawing units. With strokes of 100 and 50 and a fraction of 0.8 it
    // starts at 120: the first stroke leaves 20, and the second, if it is one segment, is cut at t
    // = 20 / 50 = 0.4.
    double budget = InkLength(d) * fraction;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Dividing undoes the scaling set above. At a 512 px cell and the default pen, inkPx is 12 and
    // scale is 2, so the width is 6 units and shows as 12 px.
    cairo_set_line_width(cr, inkPx / scale);  // inkPx is in device pixels
    SetColor(cr, INK);
    for (const Stroke& s : d.strokes) {
        // A full drawing ignores the budget. Otherwise rounding in the subtractions could drop its
        // last strokes, and trailing dots, which come when the budget is used up, would vanish.
        if (budget <= 0 && fraction < 1.0) break;
        cairo_move_to(cr, s.x[0], s.y[0]);
        if (s.x.size() == 1) cairo_line_to(cr, s.x[0], s.y[0]);  // a dot, shown by the round cap
        for (size_t i = 1; i < s.x.size(); ++i) {
            double seg = std::hypot(s.x[i] - s.x[i - 1], s.y[i] - s.y[i - 1]);
            if (fraction < 1.0 && seg > budget) {
                double t = seg > 0 ? budget / seg : 0;
                cairo_line_to(cr, s.x[i - 1] + (s.x[i] - s.x[i - 1]) * t,
                              s.y[i - 1] + (s.y[i] - s.y[i - 1]) * t);
                // The break leaves only this stroke's loop, so the shortened line is still painted
                // below; the zero budget then ends the outer loop.
                budget = 0;
                break;
            }
            budget -= seg;
            cairo_line_to(cr, s.x[i], s.y[i]);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace

int main(int argc, char** argv) {
    int code = 2;
    std::optional<Options> parsed = ParseArgs(argc, argv, code);
    if (!parsed) return code;
    const Options& opt = *parsed;

    std::error_code ec;
    if (!fs::is_directory(opt.folder, ec)) {
        std::cerr << "contact_sheet: " << opt.folder.string() << " is not a folder\n";
        return 2;
    }
    std::vector<fs::path> files;
    // Looks at this folder only, not at those inside it. If the folder cannot be listed the loop
    // has nothing to visit, and the empty check below reports it.
    for (const auto& entry : fs::directory_iterator(opt.folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same grid on each run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "contact_sheet: no .json drawings in " << opt.folder.string() << "\n";
        return 2;
    }

    std::vector<Drawing> drawings;
    int broken = 0;
    for (const fs::path& f : files) {
        Drawing d = Load(f);
        if (!d.problem.empty()) {
            std::cerr << f.string() << ": " << d.problem << "\n";
            ++broken;
        } else {
            // Loadable but questionable: say so, and still draw it.
            if (d.word != d.file)
                std::cerr << f.string() << ": warning: word \"" << d.word
                          << "\" differs from the file name\n";
            if (d.duration < MIN_DURATION || d.duration > MAX_DURATION)
                std::cerr << f.string() << ": warning: duration " << d.duration << " s is outside "
                          << MIN_DURATION << ".." << MAX_DURATION << " s\n";
        }
        // Broken drawings are kept as well, so they get a cell and count in n.
        drawings.push_back(std::move(d));
    }

    const int n = static_cast<int>(drawings.size());
    // Fewer drawings than columns give a narrower sheet. n is at least 1 here, so cols is never 0
    // in the divisions below.
    const int cols = std::min(opt.columns, n);
    // Rounds up: 12 drawings in 5 columns make (12 + 4) / 5 = 3 rows.
    const int rows = (n + cols - 1) / cols;
    const double k = opt.cell / 256.0;  // layout sizes are given for a 256 px cell
    const double pad = 18 * k, labelH = 44 * k, headerH = 40 * k, inset = 8 * k;
    const double cellW = opt.cell + 2 * inset, cellH = opt.cell + 2 * inset + labelH;
    // With the defaults cellW is 256 + 16 = 272, so five columns need 18 + 5 * (272 + 18) = 1468
    // px. Rounding up keeps a fractional last pixel at other cell sizes.
    const int width = static_cast<int>(std::ceil(pad + cols * (cellW + pad)));
    const int height = static_cast<int>(std::ceil(headerH + pad + rows * (cellH + pad)));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // A new image surface starts out black, so the whole sheet is painted before anything else.
    SetColor(cr, PAPER);
    cairo_paint(cr);

    // "dir/" has an empty file name; the normalised absolute path names the folder itself.
    fs::path shown = fs::absolute(opt.folder, ec).lexically_normal();
    if (shown.filename().empty()) shown = shown.parent_path();
    const char* noun = n == 1 ? " drawing" : " drawings";
    std::ostringstream header;
    header << shown.filename().string() << " · " << n << noun;
    if (opt.partial < 1.0) header << " · first " << std::lround(opt.partial * 100) << "% of the ink";
    if (broken) header << " · " << broken << " broken";
    SetColor(cr, INK);
    Label(cr, header.str(), width / 2.0, 10 * k, 20 * k, width - 2 * pad);

    for (int i = 0; i < n; ++i) {
        const Drawing& d = drawings[i];
        // Cells fill row by row: in five columns, drawing 7 lands in column 2 of row 1, both
        // counted from 0.
        double x = pad + (i % cols) * (cellW + pad);
        double y = headerH + pad + (i / cols) * (cellH + pad);
        bool ok = d.problem.empty();
        // Soft shadow, then the card.
        cairo_set_source_rgba(cr, INK.r, INK.g, INK.b, 0.10);
        RoundedRect(cr, x + 2 * k, y + 4 * k, cellW, cellH, 14 * k);
        cairo_fill(cr);
        SetColor(cr, ok ? CARD : BROKEN_FILL);
        RoundedRect(cr, x, y, cellW, cellH, 14 * k);
        cairo_fill(cr);
        if (ok) {
            DrawInk(cr, d, x + inset, y + inset, opt.cell, opt.partial, opt.ink * k);
            SetColor(cr, INK);
            Label(cr, d.word, x + cellW / 2, y + inset + opt.cell + 4 * k, 22 * k, cellW - 2 * inset);
        } else {
            SetColor(cr, BROKEN_INK);
            cairo_set_line_width(cr, 6 * k);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // The centre and half-width of the cross. The labels are placed from the same values,
            // "broken" above it and the problem below.
            double cx = x + cellW / 2, cy = y + inset + opt.cell / 2.0, r = opt.cell * 0.18;
            cairo_move_to(cr, cx - r, cy - r);
            cairo_line_to(cr, cx + r, cy + r);
            cairo_move_to(cr, cx + r, cy - r);
            cairo_line_to(cr, cx - r, cy + r);
            cairo_stroke(cr);
            Label(cr, "broken", cx, cy - r - 44 * k, 22 * k, cellW - 2 * inset);
            Label(cr, d.problem, cx, cy + r + 10 * k, 13 * k, cellW - 4 * inset, 4);
            // The file name stands where a good cell has its word, since the word may not have
            // been read.
            Label(cr, d.file, cx, y + inset + opt.cell + 4 * k, 22 * k, cellW - 2 * inset);
        }
    }

    cairo_surface_flush(surface);
    // cairo keeps an error inside the surface, so a sheet that could not be created also shows up
    // in this status. It is saved before the clean-up, which then runs on success and failure
    // alike.
    cairo_status_t status = cairo_surface_write_to_png(surface, opt.output.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "contact_sheet: cannot write " << opt.output.string() << ": "
                  << cairo_status_to_string(status) << "\n";
        return 2;
    }
    std::cout << "wrote " << opt.output.string() << " (" << n << noun;
    if (broken) std::cout << ", " << broken << " broken";
    std::cout << ")\n";
    // With broken files the sheet has still been written and the result is 1; 2 is kept for runs
    // that produce no sheet.
    return broken ? 1 : 0;
}
