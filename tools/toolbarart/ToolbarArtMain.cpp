// Draws the main drawing toolbar's pictures and its boxes' icons. Every glyph is one SVG path on a
// 26 x 26 grid; the tool writes it as an SVG file where the style sheets or the QML take SVGs and renders
// it into a PNG at twice the shown size where they take pictures. A state changes the glyph's colour and
// the rounded back behind it.
#include "ArtPicture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>


namespace {

// Fixed glyph tables and a few computed shapes are turned into icon files for a light and a black
// board. Artist::toolbar() walks both boards, and for a glyph and a state it picks colours, has
// svg() build the document text, and then passes that text to writeFile() as it is or through
// render() to savePng(). The parts with two colours, the pull-tab and the box arrow, build their
// own SVG text but are rendered the same way. A failed write does not stop the run: it clears one
// flag in Artist, which main() turns into the exit code.
struct Glyph {
    const char* name;
    const char* path;  // strokes on the 26 x 26 grid
    const char* fill;  // filled parts on the same grid (may be empty)
};

// The toolbar's column (button object names without "Tool" and "Button").
const Glyph kToolGlyphs[] = {
    {"No", "M9 5 L9 20 L12.5 16.5 L15.5 22 L17.5 21 L14.8 15.5 L19.5 15.5 Z", ""},
    {"Select", "M4 4 H8 M11 4 H15 M18 4 H22 V8 M22 11 V15 M4 8 V12 M4 15 V19 M4 22 H8 M11 22 H12 M13 13 L13 23 L16 20 L18.5 24.5 L20 23.5 L17.7 19 L21.5 19 Z", ""},
    {"Pen", "M5 21 L7 15.5 L17 5.5 L20.5 9 L10.5 19 Z M15 7.5 L18.5 11 M5 21 L10.5 19", ""},
    {"Text", "M6 6 H20 M13 6 V21 M10 21 H16", ""},
    {"Shape", "M4 10 A6 6 0 1 0 16 10 A6 6 0 1 0 4 10 M12 12 H22 V22 H12 Z", ""},
    {"Eraser", "M9.5 21 L4.5 16 L14 6.5 L20.5 13 L12.5 21 Z M9 12 L15 18 M12.5 21 H22", ""},
    {"Pointer", "M10 16 L20 6 M15 4 L16 2 M21 9 L23.5 8.5 M19 4.5 L21 2.5", "M10 16 m-4 0 a4 4 0 1 0 8 0 a4 4 0 1 0 -8 0"},
    {"Screenshot", "M8 3 V18 H23 M3 8 H18 V23", ""},
    {"Gadget", "M4 9 H22 V21 H4 Z M10 9 V6 H16 V9 M4 14 H22 M13 12.5 V15.5", ""},
    {"Undo", "M9 6 L4.5 10.5 L9 15 M4.5 10.5 H15 A5.5 5.5 0 0 1 15 21.5 H10", ""},
    {"Redo", "M17 6 L21.5 10.5 L17 15 M21.5 10.5 H11 A5.5 5.5 0 0 0 11 21.5 H16", ""},
    {"PK", "M5 5 L21 21 M21 5 L5 21 M3.5 17.5 L8.5 22.5 M17.5 22.5 L22.5 17.5", ""},
    {"PKEnd", "M3 13 A10 10 0 1 0 23 13 A10 10 0 1 0 3 13", "M9 9 H17 V17 H9 Z"},
};

// The toolbox box's items.
const Glyph kGadgetGlyphs[] = {
    {"AnswerCard", "M4 5 H22 V21 H4 Z M8 13 L11.5 16.5 L18 9.5", ""},
    {"Clock", "M3 13 A10 10 0 1 0 23 13 A10 10 0 1 0 3 13 M13 7 V13 L17 16", ""},
    {"AnswerSheet", "M6 3 H17 L21 7 V23 H6 Z M17 3 V7 H21 M9 11 H18 M9 15 H18 M9 19 H14", ""},
    {"Dice", "M4 7 A3 3 0 0 1 7 4 H19 A3 3 0 0 1 22 7 V19 A3 3 0 0 1 19 22 H7 A3 3 0 0 1 4 19 Z",
     "M8 8 m-1.6 0 a1.6 1.6 0 1 0 3.2 0 a1.6 1.6 0 1 0 -3.2 0 M13 13 m-1.6 0 a1.6 1.6 0 1 0 3.2 0 a1.6 1.6 0 1 0 -3.2 0 "
     "M18 18 m-1.6 0 a1.6 1.6 0 1 0 3.2 0 a1.6 1.6 0 1 0 -3.2 0"},
    {"Race", "M6 19 H20 M8 19 V12 A5 5 0 0 1 18 12 V19 M13 4 V6 M5 7 L6.5 8.5 M21 7 L19.5 8.5 M4 22 H22", ""},
    {"ScreenShare", "M3 5 H23 V18 H3 Z M9 22 H17 M13 18 V22 M13 15 V8 M10 11 L13 8 L16 11", ""},
    {"BlackBoardImport", "M3 4 H23 V18 H3 Z M8 22 L10 18 M18 22 L16 18 M13 7 V14 M10 11 L13 14 L16 11", ""},
    {"BlackBoardExport", "M3 4 H23 V18 H3 Z M8 22 L10 18 M18 22 L16 18 M13 14 V7 M10 10 L13 7 L16 10", ""},
    {"PraiseList", "M5 22 V14 H10 V22 M10 22 V6 H16 V22 M16 22 V10 H21 V22 M3 22 H23", ""},
};

// A full circle as two half arcs, because an SVG arc that ends where it starts draws nothing. The
// pen moves to the centre, steps left by r, then goes 2r right and 2r back: dot(8, 8, 1.8) gives
// "M8 8 m-1.8 0 a1.8 1.8 0 1 0 3.6 0 a1.8 1.8 0 1 0 -3.6 0 ". It encloses an area, so it belongs
// in a fill, not among the strokes.
QByteArray dot(double cx, double cy, double r) {
    return QStringLiteral("M%1 %2 m-%3 0 a%3 %3 0 1 0 %4 0 a%3 %3 0 1 0 -%4 0 ")
        .arg(cx).arg(cy).arg(r).arg(2 * r)
        .toLatin1();
}

// One state's look. Both pointers refer to string literals, so a Colours can be copied and kept
// freely.
struct Colours {
    const char* glyph;
    const char* back;  // empty: none
};

// 0 normal, 1 hovered, 2 pressed, 3 disabled (undo and redo).
Colours toolColours(bool black, int state) {
    if (!black) {
        switch (state) {
            case 1: return {"#2E3D4B", "#EEF1F5"};
            case 2: return {"#FFFFFF", "#FF6A00"};
            case 3: return {"#C3CAD2", ""};
            default: return {"#5C6670", ""};
        }
    }
    // Reached for the black board alone, since the light switch returns in all of its cases. An
    // unknown state falls to default and looks normal.
    switch (state) {
        case 1: return {"#FFFFFF", "#3E3E3E"};
        case 2: return {"#FFFFFF", "#03B5AD"};
        case 3: return {"#7A7A7A", ""};
        default: return {"#DDDDDD", ""};
    }
}

// The toolbox tiles draw their own backs; the icon only changes colour.
const char* gadgetColour(bool black, int state) {
    // Pressed is white on both boards, so it is settled before the board is looked at.
    if (state == 2) return "#FFFFFF";
    if (black) return state == 1 ? "#FFFFFF" : "#DDDDDD";
    return state == 1 ? "#2E3D4B" : "#5C6670";
}

// Builds a document whose viewBox equals its size, so one path unit is one unit of the shown
// picture. What comes later in the text is painted on top: first the back, then the strokes, then
// the filled parts. Strokes and fill share the one colour.
QByteArray svg(int width, int height, const QByteArray& path, const QByteArray& fill, const char* colour,
               const char* back, double strokeWidth = 1.6) {
    QByteArray text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
                          .arg(width)
                          .arg(height)
                          .toLatin1();
    // Null and "" both mean no back, which leaves the corners and the ground transparent.
    if (back && *back) {
        text += QStringLiteral("  <rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" rx=\"4\" fill=\"%3\"/>\n")
                    .arg(width)
                    .arg(height)
                    .arg(QLatin1String(back))
                    .toLatin1();
    }
    // An empty path or fill leaves its element out; the separators have no strokes, and most
    // glyphs have no fill.
    if (!path.isEmpty()) {
        // The two-string arg() puts in path and colour in one pass, and the width then takes the
        // marker that is left, %3.
        text += QStringLiteral("  <path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
                    .arg(QLatin1String(path), QLatin1String(colour))
                    .arg(strokeWidth)
                    .toLatin1();
    }
    if (!fill.isEmpty()) {
        text += QStringLiteral("  <path d=\"%1\" fill=\"%2\"/>\n").arg(QLatin1String(fill), QLatin1String(colour)).toLatin1();
    }
    text += "</svg>\n";
    return text;
}

// Creates the folder on the way, so callers can name paths in folders that don't exist yet. If
// that fails, the open below fails too and reports the path.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, just like a file that can't be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Takes the path first, as writeFile() does, so that both kinds of output read alike at the call.
bool savePng(const QString& path, const QImage& image) { return SkyvaneArt::save(image, path); }

// The SVG rendered at twice its size (the pictures are shown at half their pixel size).
QImage render(const QByteArray& svgText, int width, int height) {
    // The renderer fits the document to the painter's viewport by itself. The doubling therefore
    // goes into the canvas size and the scale stays 1: a 26 x 26 glyph fills 52 x 52 pixels.
    QSvgRenderer renderer(svgText);
    return SkyvaneArt::paint(QSize(width * 2, height * 2), 1, [&](QPainter& p) { renderer.render(&p); });
}

// Indexed by the same state numbers as toolColours(), so the order of the two must stay in step.
// The normal state adds nothing to the file name.
const char* const kStateSuffix[] = {"", "Hovered", "Pressed", "Disabled"};

// Holds the output root and the running result. Call toolbar() first and read ok() after it;
// before that, ok() is true because nothing has failed yet.
class Artist {
public:
    explicit Artist(const QString& out) : m_out(out) {}
    bool ok() const { return m_ok; }

    void toolbar() {
        for (int board = 0; board < 2; ++board) {
            const bool black = board == 1;
            // The output root comes without a closing slash, so each folder added to it starts
            // with one.
            const QString main = m_out + (black ? "/Image/MainBlack/" : "/Image/Main/");
            const QString svgDir = m_out + (black ? "/Svg/Black/ToolButton/" : "/Svg/White/ToolButton/");
            for (const Glyph& g : kToolGlyphs) {
                const QString name = QStringLiteral("Tool%1Button").arg(QLatin1String(g.name));
                // Undo, Redo, PK and PKEnd become SVG files; the three-letter-safe prefix test on
                // "PK" catches the last two together. The other tools become PNG pictures.
                const bool svgKind = qstrcmp(g.name, "Undo") == 0 || qstrcmp(g.name, "Redo") == 0 ||
                                     qstrncmp(g.name, "PK", 2) == 0;
                // Undo and Redo have a disabled state as well, so they get four files and the rest
                // three. On the black board the last Redo file is ToolRedoButtonDisabled.svg.
                const int states = svgKind && qstrncmp(g.name, "PK", 2) != 0 ? 4 : 3;
                for (int state = 0; state < states; ++state) {
                    const Colours c = toolColours(black, state);
                    const QByteArray text = svg(26, 26, g.path, g.fill, c.glyph, c.back);
                    const QString file = name + QLatin1String(kStateSuffix[state]);
                    if (svgKind) {
                        // &= still makes the call when m_ok is already false, so one failure
                        // doesn't keep the later files from being written. Writing it as m_ok &&
                        // writeFile(...) would skip them.
                        m_ok &= writeFile(svgDir + file + ".svg", text);
                    } else {
                        m_ok &= savePng(main + file + ".png", render(text, 26, 26));
                    }
                }
            }
            for (const Glyph& g : kGadgetGlyphs) {
                for (int state = 0; state < 3; ++state) {
                    // The back is passed as "", and the names carry no "Tool" in front: the
                    // hovered clock is ClockButtonHovered.svg, next to the tool SVGs.
                    const QByteArray text = svg(26, 26, g.path, g.fill, gadgetColour(black, state), "");
                    m_ok &= writeFile(svgDir + QLatin1String(g.name) + "Button" + QLatin1String(kStateSuffix[state]) + ".svg", text);
                }
            }
            toggles(main, black);
            arrow(m_out + (black ? "/Image/ColorBlack/" : "/Image/Color/"), black);
            boxCells(m_out + (black ? "/Image/ShapeBlack/" : "/Image/Shape/"), black);
        }
        // One separator for both boards: a grey that reads on the light and on the dark panel.
        m_ok &= savePng(m_out + "/Image/Main/HToolbarSeparator.png",
                        render(svg(30, 2, QByteArray(), "M0 0.5 H30 V1.5 H0 Z", "#9AA5B1", ""), 30, 2));
        // A filled band from 0.5 to 1.5 on a picture 2 wide. At twice the size it covers pixels 1
        // to 3 of 4, so its edges fall on whole pixels and stay sharp.
        m_ok &= savePng(m_out + "/Image/Main/VToolbarSeparator.png",
                        render(svg(2, 30, QByteArray(), "M0.5 0 H1.5 V30 H0.5 Z", "#9AA5B1", ""), 2, 30));
    }

private:
    // The pull-tab: H sits left of a vertical bar (24 x 48), V below a horizontal one (48 x 24). "In"
    // points the way the bar goes away, "Out" the way it comes back.
    void toggles(const QString& dir, bool black) {
        const char* panel = black ? "#555555" : "#FFFFFF";
        const char* border = black ? "#666666" : "#DAE2EC";
        // The flag tells the tab's own shape, while the letter in the file name tells the bar's
        // side: 0 is the upright 24 x 48 tab named H, 1 the flat 48 x 24 tab named V.
        for (int horizontalTab = 0; horizontalTab < 2; ++horizontalTab) {
            for (int out = 0; out < 2; ++out) {
                for (int state = 0; state < 3; ++state) {
                    // Hover and press share the orange chevron; the darker or greyer back is what
                    // sets the pressed state apart.
                    const char* chevronColour = state == 0 ? (black ? "#DDDDDD" : "#5C6670") : "#FF6A00";
                    const char* back = state == 2 ? (black ? "#3E3E3E" : "#EEF1F5") : panel;
                    QByteArray body;
                    QByteArray chevron;
                    int w = 24;
                    int h = 48;
                    if (!horizontalTab) {
                        // The outline is left open at x = 24, where the tab meets the bar. The
                        // fill still closes itself there, but no border line is drawn across the
                        // join. The half units keep the 1-wide border inside the picture.
                        body = "M24 0.5 H8 A7.5 7.5 0 0 0 0.5 8 V40 A7.5 7.5 0 0 0 8 47.5 H24";
                        chevron = out ? "M14 18 L9 24 L14 30" : "M10 18 L15 24 L10 30";
                    } else {
                        w = 48;
                        h = 24;
                        body = "M0.5 0 V16 A7.5 7.5 0 0 0 8 23.5 H40 A7.5 7.5 0 0 0 47.5 16 V0";
                        chevron = out ? "M18 10 L24 15 L30 10" : "M18 14 L24 9 L30 14";
                    }
                    // Written out here because the body needs a border colour different from its
                    // fill, and svg() has one colour for both. The five-string arg() fills %3 to
                    // %7 in one pass after the two sizes.
                    QByteArray text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n"
                                                     "  <path d=\"%3\" fill=\"%4\" stroke=\"%5\" stroke-width=\"1\"/>\n"
                                                     "  <path d=\"%6\" fill=\"none\" stroke=\"%7\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
                                                     "</svg>\n")
                                          .arg(w)
                                          .arg(h)
                                          .arg(QLatin1String(body), QLatin1String(back), QLatin1String(border),
                                               QLatin1String(chevron), QLatin1String(chevronColour))
                                          .toLatin1();
                    // For example, flag 1, out 1 and state 2 give ToggleVOutButtonPressed.png.
                    const QString name = QStringLiteral("Toggle%1%2Button%3")
                                             .arg(horizontalTab ? "V" : "H", out ? "Out" : "In", kStateSuffix[state]);
                    m_ok &= savePng(dir + name + ".png", render(text, w, h));
                }
            }
        }
    }

    // The box's arrow, pointing right at the button; it overlaps the panel's border by a pixel.
    void arrow(const QString& dir, bool black) {
        const char* panel = black ? "#555555" : "#FFFFFF";
        const char* border = black ? "#666666" : "#E5E5E5";
        // Two paths over the same points: the closed one fills the triangle, the open one draws
        // the border along the two slanted sides. The left edge gets no line, so the arrow runs
        // into the panel without a seam.
        const QByteArray text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"7\" height=\"14\" viewBox=\"0 0 7 14\">\n"
                                               "  <path d=\"M0 0.5 L6.5 7 L0 13.5 Z\" fill=\"%1\"/>\n"
                                               "  <path d=\"M0 0.5 L6.5 7 L0 13.5\" fill=\"none\" stroke=\"%2\" stroke-width=\"1\"/>\n"
                                               "</svg>\n")
                                    .arg(QLatin1String(panel), QLatin1String(border))
                                    .toLatin1();
        m_ok &= savePng(dir + "NewArrow.png", render(text, 7, 14));
    }

    // Collects the cells of the width, text size, shape and line style choices in one list, then
    // draws them all in three states with one loop. A new cell needs just a new entry in the list.
    void boxCells(const QString& dir, bool black) {
        struct Item {
            QString name;
            int w;
            int h;
            QByteArray path;
            QByteArray fill;
        };
        QList<Item> items;
        const double radius[] = {1, 1.8, 3, 4.5};
        // The number in the name is the place in the table plus one, so reordering a table gives
        // the pictures other names. The dots grow from 2 to 9 units across on a 16-unit cell.
        for (int i = 0; i < 4; ++i) items.append({QStringLiteral("Width%1Button").arg(i + 1), 16, 16, QByteArray(), dot(8, 8, radius[i])});
        // A capital A, larger for each text size.
        const double scale[] = {0.45, 0.6, 0.75, 0.9};
        for (int i = 0; i < 4; ++i) {
            // Half the letter's height and width. The largest is 0.9 * 6.5 = 5.85, so the A spans
            // 2.15 to 13.85 and its strokes stay inside the 16 units.
            const double s = scale[i] * 6.5;
            // Left foot, top, right foot, then the crossbar; %2, the base line, is used for both
            // feet. At the bar's height the legs are 0.65 s from the middle, so a bar of 0.55 s
            // ends just inside them and the round caps close the gap.
            const QByteArray path = QStringLiteral("M%1 %2 L8 %3 L%4 %2 M%5 %6 H%7")
                                        .arg(8 - s)
                                        .arg(8 + s)
                                        .arg(8 - s)
                                        .arg(8 + s)
                                        .arg(8 - s * 0.55)
                                        .arg(8 + s * 0.3)
                                        .arg(8 + s * 0.55)
                                        .toLatin1();
            items.append({QStringLiteral("Size%1Button").arg(i + 1), 16, 16, path, QByteArray()});
        }
        const char* shapes[] = {
            "M6 22 L22 6",
            "M6 22 L22 6 M14 6 H22 V14",
            "M4 14 A10 10 0 1 0 24 14 A10 10 0 1 0 4 14",
            "M5 7 H23 V21 H5 Z",
            "M14 5 L24 23 H4 Z",
            "M14 4 L24 14 L14 24 L4 14 Z",
        };
        // The count must match the shapes table above. These paths use a 28-unit grid, unlike the
        // 26 units of the tool glyphs.
        for (int i = 0; i < 6; ++i) items.append({QStringLiteral("Shape%1Button").arg(i + 1), 28, 28, shapes[i], QByteArray()});
        items.append({QStringLiteral("Style1Button"), 32, 16, "M4 8 H28", QByteArray()});
        // The dashes are separate strokes. Their round caps add 0.75 at either end, so a gap of 4
        // units shows as 2.5.
        items.append({QStringLiteral("Style2Button"), 32, 16, "M4 8 H8 M12 8 H16 M20 8 H24 M27 8 H28", QByteArray()});
        for (const Item& item : items) {
            for (int state = 0; state < 3; ++state) {
                Colours c = toolColours(black, state);
                // Pressed cells are orange on both boards; without this line those of the black
                // board would take the toolbar's teal.
                if (state == 2) c.back = "#FF6A00";
                const QByteArray text = svg(item.w, item.h, item.path, item.fill, c.glyph, c.back, 1.5);
                m_ok &= savePng(dir + item.name + QLatin1String(kStateSuffix[state]) + ".png", render(text, item.w, item.h));
            }
        }
    }

    QString m_out;
    // Starts true and is only ever combined with &=, so one failed file keeps it false to the end.
    bool m_ok = true;
};

}  // namespace

// Exit code 2 means no output folder was given or found, 1 that some picture could not be written,
// 0 that all were.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString out = SkyvaneArt::outputFolder(app);
    if (out.isEmpty()) return 2;
    Artist artist(out);
    artist.toolbar();
    return artist.ok() ? 0 : 1;
}
